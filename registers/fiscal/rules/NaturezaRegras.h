#pragma once
// The rules of the natures of operation (NATUREZA) that need no window: the CFOP as stored and
// the PIS/COFINS situation allowed for the CFOP's direction.
#include <QString>

namespace vk::natureza {

inline constexpr const char* kMsgNomeNatureza = "Nome da Natureza de operação não informada";
inline constexpr const char* kMsgCfopIncompleto = "CFOP deve ser informado com os 4 dígitos (ex.: 5.102)";
inline constexpr const char* kMsgCstObrigatorio = "CST de Pis/Cofins deve ser informado";
inline constexpr const char* kMsgCstEntrada = "CST de Pis/Cofins invalido para operacao de entrada";
inline constexpr const char* kMsgCstSaida = "CST de Pis/Cofins invalido para operacao de saida";
inline constexpr const char* kMsgVinculoCompras = "natureza de operações vinculada a compras";
inline constexpr const char* kMsgVinculoVendas = "natureza de operações vinculada a vendas";
inline constexpr const char* kMsgVinculoMercadorias = "natureza de operações vinculada a mercadorias";

// The CFOP as stored: its first digit, ".", the next three (5102 and 5.102 give 5.102; digits
// after the fourth are dropped). Empty when fewer than four digits were given: such a CFOP
// names no operation and is refused, never stored as ".".
QString cfopNormalizado(const QString& digitado);

// The CST of a PIS/COFINS line "<group>^<CST>^ <description>" ("ALIQ^01^ = ..." gives 1);
// -1 when the text between the first two "^" is no number.
int cstDaLinha(const QString& tipoPc);

// The refusal of a CST for the CFOP's direction, empty when it is allowed: an entry (CFOP 1, 2
// or 3) takes the entry situations 50 and above, an exit (5, 6 or 7) those below 50; 99 (other
// operations) goes with any CFOP, and a CFOP of another first digit is not checked.
QString cstContraDirecao(const QString& cfop, const QString& tipoPc);

} // namespace vk::natureza
