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

#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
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
    // A title of an NF-e cancelled or denied: offered marked, never chosen, never a slip.
    bool nfeSemEfeito = false;
    bool semBoleto() const { return nfePendente || nfeSemEfeito; }
};

// The issue window's filters, used when no customer is given.
struct FiltrosBoletos {
    bool porEmissao = false;
    QDate emissaoDe, emissaoAte;
    bool porVencimento = false;
    QDate vencimentoDe, vencimentoAte;
    int cliente = 0; // "Selecionar por Cliente": above 0
    QList<vk::vendas::ChaveNota> nfePendentes; // NF-e never authorised (vk::vendas::notasForaDasVendas)
    QList<vk::vendas::ChaveNota> nfeSemEfeito; // NF-e cancelled or denied
};
inline const QString kBoletoNfePendente =
    QString::fromUtf8("Título de NF-e não autorizada: o boleto só pode ser emitido depois que a nota for autorizada.");
inline const QString kBoletoNfeSemEfeito =
    QString::fromUtf8("Título de NF-e cancelada ou denegada: nota sem efeito não tem boleto.");

// The titles that get no slip: those of an invoice that is no sale (vk::vendas::notasForaDasVendas:
// an NF-e not authorised, rejected, cancelled or denied; a service invoice never sent), so the
// bank never charges what was not sold. The installation's invoices are read once, when the
// first invoice title is asked about; an installation that issues no NF-e refuses none.
class TitulosSemBoleto {
public:
    explicit TitulosSemBoleto(Contexto ctx) : m_ctx(std::move(ctx)) {}
    // Empty when the title (CONTASARECEBER's TIPO_OP, NUMERO_OP, NUMERO_CX, COD_CLI) may have a
    // slip; else its document and state: "NF-e 123 (venda 45), não autorizada".
    QString motivo(const QString& tipoOp, int numeroOp, int numeroCx, int codCli);

private:
    QString descreve(const vk::vendas::ChaveNota& nota, bool pendente);
    Contexto m_ctx;
    std::optional<vk::vendas::NotasForaDasVendas> m_notas;
    std::map<std::pair<int, int>, QString> m_descritas;
};

// The slips of a remittance (only those not sent yet, `soNaoEnviados`) whose title gets no
// slip, one line each: "Título 12-1 de ANA: NF-e 123 (venda 45), cancelada".
QStringList BoletosSemVenda(const Contexto& ctx, int chaveRemessa, bool soNaoEnviados);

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
    // The instalments refused because their document is no sale (TitulosSemBoleto).
    int semVenda = 0;
    vk::Gravacao gravacao;
};

// Creates a slip for each marked row of `titulos` for the bank and wallet of the context, in one
// operation over the receivables database, and removes the rows it served from the list once
// the commit held. The title of an invoice that is no sale gets none, whoever marked it: it is
// told once per title naming its document (TitulosSemBoleto, read from `modulos`) and stays
// listed. `hoje` gives Sicredi's year.
ResultadoEmissao GeraBoletos(const Contexto& modulos, TfrmConfigBoletos& config, const ContextoBanco& ctx,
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
