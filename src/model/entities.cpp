#include "model/entities.h"

#include "model/jws_document.h"

namespace tenzu {

void ClearEntityList(EntityList& list) { list = EntityList{}; }

void ClearJwsDocument(JwsDocument& jws) { jws = JwsDocument{}; }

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
