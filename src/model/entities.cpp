#include "model/entities.h"

#include "model/jws_document.h"

namespace tenzu {
namespace {

template <class Rec>
void Append(EntityList& list, int32_t position, int32_t kind, std::vector<Rec>& arr, Rec&& rec) {
  arr.push_back(std::move(rec));
  list.Refs[static_cast<size_t>(position)] = EntityRef{kind, static_cast<int32_t>(arr.size()) - 1};
}

}  // namespace

void AddEntity(EntityList& l, int32_t p, Line r) { Append(l, p, kKindLine, l.Lines, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, Arc r) { Append(l, p, kKindArc, l.Arcs, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, Point r) { Append(l, p, kKindPoint, l.Points, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, Text r) { Append(l, p, kKindText, l.Texts, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, Dimension r) { Append(l, p, kKindDimension, l.Dimensions, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, Solid r) { Append(l, p, kKindSolid, l.Solids, std::move(r)); }
void AddEntity(EntityList& l, int32_t p, BlockInsert r) { Append(l, p, kKindBlockInsert, l.BlockInserts, std::move(r)); }

void ClearEntityList(EntityList& list) { list = EntityList{}; }

void ClearJwsDocument(JwsDocument& jws) { jws = JwsDocument{}; }

}  // namespace tenzu

#include "model/jww_document.h"

namespace tenzu {

void ClearJwwDocument(JwwDocument& jww) { jww = JwwDocument{}; }

void SizeJwwTables(JwwDocument& jww) {
  jww.LayerGroups.assign(kLayerGroupCount, LayerGroupEntry{});
  jww.Layers.assign(kLayerCount, LayerEntry{});
  jww.Pens.assign(kPenCount, PenEntry{});
  jww.LineTypes.assign(kLineTypeCount, LineTypeEntry{});
  jww.RandomLines.assign(kRandomLineCount, RandomLineEntry{});
  jww.DoubleLineTypes.assign(kDoubleLineTypeCount, LineTypeEntry{});
  jww.TextKinds.assign(kTextKindCount, TextKindEntry{});
  jww.ExtendedColors.assign(kExtendedColorCount, ExtendedColorEntry{});
  jww.ExtendedLineTypes.assign(kExtendedLineTypeCount, ExtendedLineTypeEntry{});
}

}  // namespace tenzu
