#pragma once
// Slip issue without windows: the open instalments without a slip (SelecionarBoletos), the
// creation of one BOLETOS row per marked instalment for the chosen bank and wallet (the rule of
// the issue window's btnGeraBoletosClick), the instruction lines, and what the direct issue
// after a sale decides (the bank of the sale's earlier slips, the candidate banks).
//
// One issue run is one operation: the slip rows, the Cressol instalment keys and the wallet's
// Cressol counter are kept together or not at all. Each instalment is locked while its slip
// is made and looked at again, so two workstations never give one instalment two slips, and
// the Cressol counter row is locked for the run, so they never draw one number.
#include <core/rules/NfePendente.h>
#include "ContextoBanco.h"

#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TdtmReceber;
class TfrmConfigBoletos;

namespace vk::boletos {

// A row of the instalment list (cdsTitulos).
struct TituloBoleto {
    bool SELECAO = false;
    QString CLIENTE;
    int COD_CLI = 0;
    int nro_Banco = 0;
    QString nro_tit;
    int parcela = 0;
    QDate DATA_EMI, DATA_VEN, vencimento;
    // The open balance of the instalment: what the slip charges.
    vk::Decimal VLR_PAR;
    int NRO_PARC = 0;
    vk::Decimal vlr_tit;
    int NRO_PED = 0; // the instalment's COD_BARRAS
    // A title of an NF-e never authorised: offered marked, never chosen, no slip until it is.
    bool nfePendente = false;
};

// The issue window's filters, used when no customer is given.
struct FiltrosBoletos {
    bool porEmissao = false;
    QDate emissaoDe, emissaoAte;
    bool porVencimento = false;
    QDate vencimentoDe, vencimentoAte;
    int cliente = 0; // "Selecionar por Cliente": above 0
    QList<vk::vendas::ChaveNota> nfePendentes; // NF-e never authorised (vk::vendas::notasForaDasVendas)
};
inline const QString kBoletoNfePendente =
    QString::fromUtf8("Título de NF-e não autorizada: o boleto só pode ser emitido depois que a nota for autorizada.");

// The open instalments without a slip, ordered by customer name. With `cod_cli` above 0, the
// instalments of one sale or title, all marked; with 0, those the filters choose, unmarked.
std::vector<TituloBoleto> SelecionarBoletos(TdtmReceber& receber, int banco, int cod_cli, int numero_op,
                                            const QString& nro_tit, const QString& tipo_op,
                                            const FiltrosBoletos& filtros = {});

// One instruction line of the chosen bank: "L1", "L2", "L3", "JUROS", "MULTA", "VALORBOLETO"
// or "PROTESTO"; `taxa` the rate (the fee for "VALORBOLETO"), `valor` the instalment value.
QString BuscaInstrucoesBoleto(const ContextoBanco& ctx, TfrmConfigBoletos& config, const QString& linha,
                              const vk::Decimal& taxa, const vk::Decimal& valor);

struct ResultadoEmissao {
    int criados = 0;
    // What the run tells the user, in order (a refused due date, the Cressol range used up, a
    // slip whose codes were refused, an instalment another workstation holds).
    QStringList mensagens;
    // A refusal of the whole run (a rate setting that is no number, no open remittance); then
    // nothing was written.
    QString recusa;
    vk::Gravacao gravacao;
};

// Creates a slip for each marked row of `titulos` for the bank and wallet of the context, in one
// operation over the receivables database, and removes the rows it served from the list once
// the commit held. `hoje` gives Sicredi's year.
ResultadoEmissao GeraBoletos(TdtmReceber& receber, TfrmConfigBoletos& config, const ContextoBanco& ctx,
                             std::vector<TituloBoleto>& titulos, const QDate& hoje = QDate::currentDate());

// ---- The direct issue after a sale ----

// The bank and wallet of the sale's earlier slips; banco 0 when it has none. `nro_tit`, when
// empty, is filled from the sale's first instalment.
struct BancoDaVenda {
    int banco = 0;
    QString carteira;
};
BancoDaVenda BuscaBancoDaVenda(TdtmReceber& receber, int cod_cli, int numero_op, QString& nro_tit,
                               const QString& tipo_op);

// One entry of the bank chooser: "001 - Banco do Brasil", "104-01 - CEF - 1 - Boletos Caixa".
struct CandidatoBanco {
    QString texto;
    int banco = 0;
    QString carteira;
};
// The active banks and wallets, in the chooser's order.
std::vector<CandidatoBanco> CandidatosEmissao(TfrmConfigBoletos& config);
// The bank and wallet of a chooser entry.
CandidatoBanco LeCandidato(const QString& entrada);

// The money as the slip's lines write it: "#,##0.00" with "." for decimals, "1,234.50".
QString FormataValorBoleto(const vk::Decimal& valor);

} // namespace vk::boletos
