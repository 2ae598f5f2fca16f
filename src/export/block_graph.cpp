/*
 * Sorts block definitions into usable and cyclic by a depth-first walk over their insertions, with
 * `path` as an explicit stack. A definition is Open while it is on the path and Done once its
 * insertions are exhausted, so meeting an Open one means a cycle. The results are then collected
 * in definition order.
 */
#include "export/block_graph.h"

#include <span>
#include <type_traits>
#include <unordered_map>

namespace tenzu {

BlockGraph AnalyseBlocks(const BlockDefinitionList& definitions) {
  std::unordered_map<uint32_t, size_t> byNumber;
  // try_emplace keeps the first index for a repeated number, so later duplicates are neither
  // walked nor listed.
  for (size_t i = 0; i < definitions.Size(); ++i) byNumber.try_emplace(definitions[i].Number, i);

  enum class Mark : uint8_t { New, Open, Done };
  std::vector<Mark> mark(definitions.Size(), Mark::New);
  std::vector<bool> cyclic(definitions.Size(), false);
  // The open path: a definition and the next of its insertions to follow.
  struct Step {
    size_t definition;
    size_t next = 0;
  };
  std::vector<Step> path;

  for (size_t root = 0; root < definitions.Size(); ++root) {
    if (byNumber[definitions[root].Number] != root || mark[root] != Mark::New) continue;
    path.push_back({root});
    mark[root] = Mark::Open;
    while (!path.empty()) {
      Step& step = path.back();
      const std::span<const EntityRef> refs = definitions.EntitiesOf(definitions[step.definition]).Refs;
      if (step.next >= refs.size()) {
        mark[step.definition] = Mark::Done;
        path.pop_back();
        continue;
      }
      const BlockInsert* insert = nullptr;
      // `next` advances before the push_back below, which may reallocate `path` and leave `step`
      // dangling.
      VisitEntity(definitions.Entities, refs[step.next++], [&]<class Rec>(const Rec& r) {
        if constexpr (std::is_same_v<Rec, BlockInsert>) insert = &r;
      });
      if (!insert) continue;
      const auto found = byNumber.find(insert->BlockNumber);
      if (found == byNumber.end()) continue;
      const size_t child = found->second;
      // If A inserts B and B inserts A, starting from A marks only A cyclic; B stays usable.
      if (mark[child] == Mark::Open) {
        // A cycle closes here: the definition it returns to is left out,
        // which breaks every cycle through it.
        cyclic[child] = true;
      } else if (mark[child] == Mark::New) {
        mark[child] = Mark::Open;
        path.push_back({child});
      }
    }
  }

  BlockGraph graph;
  for (size_t i = 0; i < definitions.Size(); ++i) {
    const auto first = byNumber.find(definitions[i].Number);
    if (first->second != i) continue;
    if (cyclic[i])
      graph.cyclic.push_back(i);
    else
      graph.usable.emplace_back(definitions[i].Number, i);
  }
  return graph;
}

}  // namespace tenzu
