#pragma once
// Block E of the EFD ICMS/IPI file (the month's ICMS and ICMS-ST assessment) and the run state
// the ICMS/IPI writers share: the assessment accumulators the block C writers feed while they
// write, the document tallies of the closing message and the per-state and per-CFOP sums.
// The ICMS/IPI driver owns one `EstadoFiscal` per run and hands it to every writer.
#include "EscritorEfd.h"

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace vk::efd {

// The assessment accumulators; every addition is rounded to 2 decimals.
struct ApuracaoIcms {
    vk::Decimal TotalDebitos, EstornoCreditos, TotalCreditos, SaldoCredorAnterior, SaldoApurado, IcmsRecolher,
        SaldoCredorTransportar, DebitoEspecial, ValorFcp, SaldoCredorAnteriorST, SaldoCredorTransportarST,
        CreditoInventarioST, StEntradas, StSaidas;
};

// The ICMS/IPI part of a run's state. The layout version (COD_VER), the ICMS-ST credit flag and
// the closing message's tallies are the frame's (EscritorEfd::estado), shared with the
// EFD-Contribuições driver.
struct EstadoFiscal {
    ApuracaoIcms apuracao;
    // The accounting export ("Exportar arquivos contábeis") closes block 0 before the inventory
    // and block C run: their 0460 and 0500 lines are neither kept, logged nor counted.
    bool exportacaoContabil = false;

    // ICMS of the fiscal-printer groups: CFOP 5605 and the others.
    vk::Decimal icmsCupons5605, icmsCupons;
    // The inventory total ("Valor total do inventario R$ = ").
    vk::Decimal ValorInventario;

    // The stock's ST credit of a month in its window, kept in EFDPC_PART_EXTRA only with the
    // finished file (GravaCreditoEstoqueST): a run that writes no file keeps none.
    struct CreditoEstoque {
        QString janela;
        vk::Decimal valor;
    };
    std::optional<CreditoEstoque> creditoEstoqueAGuardar;

    // The destination states' ICMS and poverty fund (EC 87/2015) of the regular documents' C101,
    // by the participant's state: exits debit, own entries (returns) credit.
    // Each state's balances carried from the month before (VL_SLD_CRED_ANT_DIFAL/_FCP) and the
    // ones the assessment leaves to carry to the next.
    struct DifalDoEstado {
        vk::Decimal debitosDifal, creditosDifal, debitosFcp, creditosFcp;
        vk::Decimal credorAnteriorDifal, credorAnteriorFcp, credorTransportarDifal, credorTransportarFcp;
    };
    std::map<QString, DifalDoEstado> difal;
    // ICMS-ST of the states other than the shop's (E210 by state): the credit carried from the
    // month before and the one left to carry (the shop's own state's are `apuracao`'s).
    std::map<QString, vk::Decimal> SaldoCredorAnteriorStPorEstado, SaldoCredorTransportarStPorEstado;

    // IPI of an IPI taxpayer (IND_ATIV 0): the regular documents' items by CFOP and CST_IPI
    // (E510) and the credit carried from the month before (E520).
    struct IpiDoGrupo {
        vk::Decimal contabil, base, ipi;
    };
    bool apuraIpi = false;
    std::map<std::pair<QString, QString>, IpiDoGrupo> ipi;
    vk::Decimal SaldoCredorAnteriorIpi, SaldoCredorTransportarIpi;
};

// The revenue codes (COD_REC) of the shop's state the settings hold: the own ICMS's (E116) and
// the own-state ICMS-ST's (E250). Empty settings take the codes of the shop's state where the
// program knows them (RS "0211" and "1224", SP "046-2" and "063-2"); otherwise empty, which the
// critique refuses.
QString codigoReceitaIcms(const ParametrosEscrita& p);
QString codigoReceitaSt(const ParametrosEscrita& p);
// The due date of the own ICMS (E116): the settings' day of the next month (the 20th when none),
// the month's last day when it has fewer days.
QDate vencimentoIcms(const ParametrosEscrita& p);

// The layout version the run writes (the frame's codVer, or the one in force for the period).
QString versaoDaExecucao(const vk::sped::EscritorEfd& e);

// Adds `valor` to the state's ICMS-ST row (tblB_E200): kind "C" to returns (vl_04), refunds
// (vl_05) or other credits (vl_06) by the CFOP, kind "D" to the debits. Only mode "GRAVAR".
void Soma_e200(vk::sped::EscritorEfd& e, const QString& modo, const QString& uf, const vk::Decimal& valor,
               const QString& cfop, const QString& tipo);
// Adds `valor` to the CFOP's E115 row, made with `codAdic` or, when empty, the CFOP's code.
void SomaRegistro_E115(vk::sped::EscritorEfd& e, const QString& cfop, const QString& codAdic, const vk::Decimal& valor);
// The E115 code of a CFOP from the setting's "CFOP=CODE" lines; when none, "RS052999" for an RS
// shop and nothing for another state's (block E writes only codes of the shop's state).
QString cfop_Codigo_E115(const vk::sped::EscritorEfd& e, const QString& cfop);

// The own ICMS balance and the own-state ICMS-ST balance of the accumulators.
void ApuraIcmsProprio(ApuracaoIcms& a);
struct ApuracaoSt {
    vk::Decimal TercoInventario, SaldoDevedorST, StRecolher, CredorST;
};
void ApuraIcmsST(ApuracaoIcms& a, ApuracaoSt& st);

// The stock's ICMS-ST credit window of the month ("ICM_ST_03-05/2019", "ICM_ST_06-08/2019",
// "Sem_Lancamento") and the credit kept under it in EFDPC_PART_EXTRA (nothing when none).
QString chaveJanelaST(int mes);
std::optional<vk::Decimal> creditoGuardadoST(vk::sped::EscritorEfd& e, const QString& chave);
// Keeps the month's stock ST credit under its window key (update or insert), in the fiscal
// database's working transaction; nothing when the month has none.
void GravaCreditoEstoqueST(vk::sped::EscritorEfd& e, const EstadoFiscal& estado);

// Block E between the driver's E001 and E990 lines (each line adds 1 to the block E counter).
void LineBloco_E(vk::sped::EscritorEfd& e, EstadoFiscal& estado);

// ---- Line building shared by the ICMS/IPI writers ----
// An amount at two decimals (ties to even); an accumulator rounded after the addition.
vk::Decimal r2(const vk::Decimal& v);
void soma(vk::Decimal& acumulador, const vk::Decimal& valor);
// "|REG|f1|...|fn|" with the register logged for block 9.
QString linhaRegistro(vk::sped::EscritorEfd& e, const QString& registro, const QStringList& campos);
// Writes a register's line to the file and adds 1 to the block's counter.
void escreveRegistro(vk::sped::EscritorEfd& e, const QString& registro, const QStringList& campos);
// Amount with exactly two decimals and a decimal comma (the sign is not written).
QString dc2(const vk::Decimal& v);
QString dataEfd(const QDate& d);
// LINE as the statements read it: text in the table's character set (WIN1252), up to 8,191
// characters; a text blob the engine converts between character sets costs it about 100 µs a
// line each way, more than the rest of the line's work. `EscritorEfd::guardaLinha` writes it the
// same way.
extern const QString kLinhaLida; // the column LINE

} // namespace vk::efd
