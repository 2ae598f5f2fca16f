/*
 * Stores records and resets documents: the type of a record picks the AddEntity overload, which
 * pairs a kind code with its array for Append, while clearing assigns a default-constructed value.
 */
#include "model/jwtype.h"

#include "model/jwsdata.h"

namespace tenzu {
namespace {

// Rec is deduced from both the array and the rvalue, so a record passed without std::move does not
// compile.
template <class Rec>
void Append(TEntList& list, int32_t position, int32_t kind, std::vector<Rec>& arr, Rec&& rec) {
  arr.push_back(std::move(rec));
  // Taken after the push, size less one is the new index: a third TEntSen at position 5 gives
  // Refs[5] = {1, 2}. EntCount is not touched.
  list.Refs[static_cast<size_t>(position)] = TEntRef{kind, static_cast<int32_t>(arr.size()) - 1};
}

}  // namespace

void AddEntity(TEntList& l, int32_t p, TEntSen r) { Append(l, p, ekSen, l.Sens, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntEnko r) { Append(l, p, ekEnko, l.Enkos, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntTen r) { Append(l, p, ekTen, l.Tens, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntMoji r) { Append(l, p, ekMoji, l.Mojis, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntSunpo r) { Append(l, p, ekSunpo, l.Sunpos, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntSolid r) { Append(l, p, ekSolid, l.Solids, std::move(r)); }
void AddEntity(TEntList& l, int32_t p, TEntBlock r) { Append(l, p, ekBlock, l.Blocks, std::move(r)); }

// Given a TEntBlockDef, this resets only its list part; Number and Name stay.
void ClearEntList(TEntList& list) { list = TEntList{}; }

void ClearJwsData(TJwsData& jws) { jws = TJwsData{}; }

}  // namespace tenzu

#include "model/jwwdata.h"

namespace tenzu {

void ClearJwwData(TJwwData& jww) { jww = TJwwData{}; }

void SizeJwwTables(TJwwData& jww) {
  // Unlike resize, assign also overwrites entries already present.
  jww.LayerGroups.assign(kLayerGroupCount, TLayerGroup{});
  jww.Layers.assign(kLayerCount, TLayer{});
  jww.Pens.assign(kPenCount, TPen{});
  jww.LineTypes.assign(kLineTypeCount, TLineType{});
  jww.RandomLines.assign(kRandomLineCount, TRandomLine{});
  jww.DoubleLineTypes.assign(kDoubleLineTypeCount, TLineType{});
  jww.TextKinds.assign(kTextKindCount, TTextKind{});
  jww.ColorExNos.assign(kColorExNoCount, TColorExNo{});
  jww.LineTypeExNos.assign(kLineTypeExNoCount, TLineTypeExNo{});
}

}  // namespace tenzu
