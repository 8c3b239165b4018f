#pragma once
// The rules of the chart-of-accounts register (CONTASC of the cash-book database) that need no
// window: the next code of a level, the duplicate test and the delete guards.
#include <core/rules/PlanoContas.h>

class RecordApi;

namespace vk::planocontas {

using vk::core::NiveisConta;

inline constexpr const char* kMsgNomeConta = "Nome da conta não informada";
inline constexpr const char* kMsgCodigoRepetido = "Código do plano de contas já informado";
inline constexpr const char* kMsgCodigoLongo = "Código contábil com mais de 30 caracteres";
inline constexpr const char* kMsgContaComMovimento = "Plano de conta vinculada ao movimento de caixa";
inline constexpr const char* kMsgContaComNiveis = "Conta com niveis vinculados";
// COD_CTB holds at most this many characters.
inline constexpr int kTamanhoCodigoContabil = 30;

// The next code at a level (2 to 6) under the codes of the levels above it: the highest code at
// that level among the accounts with those codes, plus one (1 when there is none).
int proximoCodigo(RecordApi& caixa, int nivel, const NiveisConta& acima);
// Whether an account other than codCon has these six codes.
bool codigosEmUso(RecordApi& caixa, const NiveisConta& n, int codCon);
// Whether a cash-book entry names the account.
bool contaComMovimento(RecordApi& caixa, int codCon);
// Whether another account shares the codes of levels 1 to `nivel`: a group with accounts under it.
bool contaComNiveis(RecordApi& caixa, int nivel, const NiveisConta& n, int codCon);

} // namespace vk::planocontas
