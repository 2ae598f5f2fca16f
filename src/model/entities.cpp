#include "model/entities.h"

#include "model/jws_document.h"

namespace tenzu {
namespace {

// Appends the entries of `from` to `to`, each with a copy of its record at
// the end of `to`'s array of its kind. An entry that names no record stays
// one that names none.
void AppendEntities(EntityListView from, EntityList& to) {
  for (const EntityRef& ref : from.Refs) {
    const int32_t position = static_cast<int32_t>(to.Refs.size());
    to.Refs.push_back(EntityRef{ref.Kind, -1});
    VisitEntity(*from.Records, ref, [&](const auto& r) { AddEntity(to, position, r); });
  }
  to.EntityCount = static_cast<int32_t>(to.Refs.size());
}

// Positions in the shared arrays: a file's counts are 32-bit, and no file
// that fits in memory holds 2^32 names' bytes or entities of definitions.
uint32_t ToU32(size_t n) { return static_cast<uint32_t>(n); }

}  // namespace

void ClearEntityList(EntityList& list) { list = EntityList{}; }

DimensionSxf DerivedSxf(const Dimension& d) {
  const EntityAttributes& base = d;
  DimensionSxf sxf;
  static_cast<EntityAttributes&>(sxf.Line1) = base;
  static_cast<EntityAttributes&>(sxf.Line2) = base;
  for (Point* p : {&sxf.Point1, &sxf.Point2, &sxf.Point3, &sxf.Point4}) {
    static_cast<EntityAttributes&>(*p) = base;
    p->PenStyle = 0;
  }
  return sxf;
}

void ClearJwsDocument(JwsDocument& jws) { jws = JwsDocument{}; }

StoredBlockDefinition& BlockDefinitionList::AddFields(const BlockDefinitionFields& f) {
  StoredBlockDefinition& s = Definitions.emplace_back();
  static_cast<EntityAttributes&>(s) = f;
  s.Number = f.Number;
  s.Referenced = f.Referenced;
  s.Time = f.Time;
  s.NameStart = ToU32(Names.size());
  s.NameSize = ToU32(f.Name.size());
  Names += f.Name;
  s.FirstRef = ToU32(static_cast<size_t>(Entities.EntityCount));
  return s;
}

void BlockDefinitionList::Add(const BlockDefinition& d) {
  StoredBlockDefinition& s = AddFields(d);
  s.RefCount = ToU32(d.Refs.size());
  AppendEntities(d, Entities);
}

BlockDefinitionFields BlockDefinitionList::FieldsOf(const StoredBlockDefinition& s) const {
  BlockDefinitionFields f;
  static_cast<EntityAttributes&>(f) = s;
  f.Number = s.Number;
  f.Referenced = s.Referenced;
  f.Time = s.Time;
  f.Name = NameOf(s);
  return f;
}

BlockDefinition BlockDefinitionList::Get(size_t i) const {
  BlockDefinition d;
  static_cast<BlockDefinitionFields&>(d) = FieldsOf(Definitions[i]);
  AppendEntities(EntitiesOf(Definitions[i]), d);
  return d;
}

}  // namespace tenzu

#include "model/jww_document.h"

namespace tenzu {

void ClearJwwDocument(JwwDocument& jww) { jww = JwwDocument{}; }

void SizeJwwTables(JwwDocument& jww) {
  ForEachHeaderTable([&jww](const auto& table) { (jww.*table.Entries).assign(table.Count, {}); });
}

void CopyJwwHeader(const JwwDocument& from, JwwDocument& to) {
  to.Header = from.Header;
  ForEachHeaderTable([&](const auto& table) { to.*table.Entries = from.*table.Entries; });
}

}  // namespace tenzu
