#pragma once

#include "services/mudanca_pendente.h"

#include <QJsonObject>

#include <optional>

// Where a record stands for a deletion that the server may turn into a deactivation (a record with history),
// from its row in the server's list (none: listed no more).
namespace exclusao_listada {

// Listed no more: deleted. Listed inactive, deactivated, as the write asks too (its answer then reads
// {"data": {"inativado": true}}); only an "ativo" that plainly says no (false, 0, "0", "false") is taken
// for that: a row that does not say, or says it in a way of its own, stands as before and the deletion may
// go again (a deactivated record is only deactivated again).
SituacaoDoRegistro situacao(const std::optional<QJsonObject> &linha);

} // namespace exclusao_listada
