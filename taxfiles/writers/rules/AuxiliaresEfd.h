#pragma once
// The small services every EFD register writer uses, without windows: the two number formats
// of the files, the field of a sectioned line, the field read back from a written line, the
// ICMS situation to write, the CFOP lists of the SPED settings, the nature-of-revenue test, the
// freight apportionment over a note's items, the fuel code of a pump, the participant's state,
// the layout versions in force and the progress count of a run.
//
// They work on the generic in-memory datasets (vk::db::MemTable) by column name, so any staging
// record set with those columns serves.
#include "EscritorEfd.h"

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace vk::db {
class MemTable;
}

namespace vk::efd {

// A generation the user stopped (a question answered "Cancelar"): the run ends and writes no
// file, as when the strip's "Cancelar" stops it.
using GeracaoCancelada = vk::sped::ExecucaoCancelada;

// ---- Number and text formats ----

// A value field of the SPED registers: every digit, decimal comma, no trailing zeros, no
// thousands mark (10 -> "10", 10.5 -> "10,5", -3.25 -> "-3,25"). Callers round first.
QString vlr_sped(const vk::Decimal& valor);
// A number typed in any convention with a fixed count of decimals: the last "," or "." is the
// decimal mark, every other non-digit (sign, thousands marks) dropped; formatted with the mask's
// decimals ("00": two), ties to even, decimal comma. "1.234,5"/"00" -> "1234,50".
QString FtDc(const QString& texto, const QString& mascara);
// FtDc of an amount's own text, without writing it out and reading it back: its digits without
// the sign at `casas` decimals, ties to even, decimal comma (-3.255, 2 -> "3,26").
QString casasSped(const vk::Decimal& valor, int casas);
// A number read back from a file (decimal comma); an empty text is 0. Throws vk::DecimalError
// naming the text when it is no number.
vk::Decimal flt(const QString& texto);
// One field of a sectioned-file line: KEY = value (cut to `largura`, trimmed, "|" made "/",
// when largura > 0) followed by the trailer.
QString Sp(const QString& chave, const QString& valor, const QString& trailer, int largura);
// Field n (1 = the register code) of a line that starts with the separator; 0 or past the end:
// empty. ExtraiCodigoLinha("|M200|1,5|2|", 2) -> "1,5".
QString ExtraiCodigoLinha(const QString& linha, int n, QChar separador = QLatin1Char('|'));

// ---- Tax codes ----

// The ICMS situation written for a product's CST: shorter than 4 characters as it is; else by
// the situation after the origin: 101 -> origin + "00", 500 -> origin + "60", 102, 103, 201,
// 202, 203 and 900 as themselves, any other origin + "40".
QString ConvCst_Icms(const QString& cst);
// The ICMS situation of a CST: its digits after the origin digit, as a number ("020" -> 20,
// "0101" -> 101).
int situacaoIcms(const QString& cst);

// The CFOP lists of a run. CFOPs compare by their digits only, so a memo line "5.102 venda"
// holds 5102; the first line that matches ends the search.
bool cfopNaLista(const QString& cfop, const QStringList& lista);
struct ListasCfop {
    // The CFOPs whose purchases give PIS/COFINS credit (fixed).
    static const QStringList& memoCfopCreditoPC();
    QStringList memoCfopExcecaoPC;   // setting s_p_c_ExcecaoCFOP_PC
    QStringList s_p_c_ExcluiBC_C190;
    QStringList s_p_c_Nao_gera_PC;
    QStringList s_p_c_cfop_X_E115;

    bool cfop_da_direito_a_Credito(const QString& cfop) const;
    bool cfop_com_exlusao_BC_C190(const QString& cfop) const;
    bool cfop_Nao_gera_PC(const QString& cfop) const;
};

// Whether an item's nature of revenue may be written: always in an EFD ICMS/IPI run and for a
// PIS/COFINS CST other than 4 and 5; for 4 and 5 a code from 1 to 998, or -100 meaning the
// product's own code in tblB_0200 (looked up on cod_item as a whole number).
bool testaNaturezaDeReceita(bool execucaoPC, int cst, const QString& codItem, int codNatRec,
                            vk::db::MemTable& tblB_0200);

// ---- Freight apportionment ----

// The apportionment state of the current note and item.
struct RateioNota {
    vk::Decimal VlMerc, VlFrete, VlSeguro, VlOutras, VlDesconto;
    vk::Decimal SaldoFrete, SaldoSeguro, SaldoOutras, SaldoDesconto;
    vk::Decimal VlItem, Fator, FreteItem, SeguroItem, OutrasItem, DescontoItem;
    vk::Decimal AliqIcmsDespesas, BaseIcmsDespesas, IcmsDespesas;
    // The document's items still to share, when the caller knows them (after "ACUMULA"): the
    // last one then takes what is left, so the shares add up to the document's totals.
    int ItensRestantes = 0;
};
// Modes: "ACUMULA" takes the current C100 row's totals (vl_merc, vl_frt, vl_seg, vl_out_da,
// vl_desc); "CALCULA" shares them out to the current C170 row (vl_item) and, while
// `icmsRateioDespesas` holds and the note's aliq_icms_not is above 0, the ICMS on the item's
// expenses; "PC_CALCULA" the same shares with the expenses as the PIS/COFINS base addition.
// Any other mode changes nothing. The last item takes its computed share, not the remainder,
// unless the caller set ItensRestantes.
void Rateio_de_frete(RateioNota& r, const QString& modo, const vk::db::MemTable& tblB_C100,
                     const vk::db::MemTable& tblB_C170, bool icmsRateioDespesas);

// ---- Look-ups ----

// The fuel code of the pump row for the item (cod_item, cod_comb); empty when none.
QString BuscaCodigoCombustivel(vk::db::MemTable& tblBombas, const QString& codItem);
// The participant's state (mode "SO_UF"; columns cod_part, uf); empty when not found.
QString Busca_Cli_For_UF(vk::db::MemTable& tblB_0150, const QString& codPart);

// ---- Layout versions ----

// COD_VER of EFD ICMS/IPI in force for a period starting on `inicio` (the official table:
// 002 for 2009 ... 013 for 2019 ... 020 for 2026); empty before 2009.
QString versaoFiscalVigente(const QDate& inicio);
// COD_VER of EFD-Contribuições in force for a period starting on `inicio` (005 for 2019, 006
// from 2020); empty before 2019.
QString versaoContribuicoesVigente(const QDate& inicio);

} // namespace vk::efd

// ---- Register lines ----

namespace vk::efd {

// One register line through the frame: the register, its fields between separators, the line
// logged for block 9 and the block's counter stepped.
void EscreveRegistro(vk::sped::EscritorEfd& e, const QString& bloco, const QString& registro, const QStringList& campos);
// A block's opening line ("0" with data, "1" without); the block's counter starts with it.
void AbreBloco(vk::sped::EscritorEfd& e, const QString& bloco, bool comDados);
// The closing line ("0990", "C990"...): the block's lines, itself included.
void FechaBloco(vk::sped::EscritorEfd& e, const QString& bloco);
// A date field: DDMMAAAA; empty for a null date.
QString dataSped(const QDate& data);

} // namespace vk::efd
