#pragma once
// The stores of payable titles, each one operation over the main and cash-book databases,
// kept whole or not at all: a title with its parcels (or, settled at once, its paid rows, desk
// entries and cash-book postings) and the payee's default account; a payment (paid row, open
// parcel reduced or removed, supplier credits used, desk entries of kinds 21, 24 and 9, the
// cash-book posting); a re-generation; a parcel's change; a parcel's or a title's deletion
// with its kind-9 desk entry. The parcel a payment, change or deletion works on is read again
// inside its operation, locked: one another workstation paid, changed or deleted meanwhile is
// refused, never paid twice. Values reach the databases only as bound parameters.
#include <finance/payables/rules/ParcelasPagar.h>

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QVariantMap>

class Operacao;
class RecordApi;
class TfrmFuncoesAplicativo;

namespace vk::pagar {

// The refusal of a parcel another workstation paid, changed or deleted meanwhile.
inline const QString kMsgParcelaMudou =
    QStringLiteral("Esta parcela foi paga, alterada ou excluída em outra estação. Consulte as parcelas novamente.");
inline const QString kMsgTituloExiste = QStringLiteral("Este título já existe.");
inline const QString kMsgTituloComBaixas = QStringLiteral("Alteração não permitida, título com parcelas baixadas.");
inline const QString kMsgTituloPago = QStringLiteral("Título com parcelas pagas.\r\nDeverá estornar os pagamentos");

// A payee of CAD_CONTAS_PAGAR.
struct Beneficiario {
    int codigo = 0;
    QString nome, origem, cnpjCpf, codCtb;
    int codCadFor = 0;
    QString tipoTitulo() const { return origem.left(2); }
};
// Empty (codigo 0) when the payee does not exist.
Beneficiario leBeneficiario(RecordApi& aplicativo, int codigo);

// Where the desk entries go: the desk switch (setting edtPagarLancaCaixa "LANCA CAIXA") and the
// desk number (the chooser's, else 0: the default desk).
struct Caixa {
    bool lanca = false;
    int numero = 0;
};

struct Titulo {
    Beneficiario beneficiario;
    int codIndice = 0;          // 0: not index-linked
    QString numero;
    int nroNota = 0;
    QString obs;
    vk::Decimal valor;
    QDate emissao;
    int compMes = 0, compAno = 0;
    int totalParcelas = 1;
    vk::Decimal taxaDia;
    bool boletoRecebido = false;
    QString planoConta;
    QString empresa;            // the company code's digits
    QString tipoLigacao;        // originating document, kept by a re-generation
    int codLigacao = 0;
    QList<Parcela> parcelas;
};

// A title number of the payee, open or paid.
bool tituloExiste(RecordApi& aplicativo, int codFor, const QString& numero);

// Stores a new title. `baixaDireta`: every parcel is paid at once on the emission date (paid
// row, kind-21 entry when the desk switch is on, cash-book posting on `planoPagamento` and
// `contaDinheiro`). A valid chart code other than the payee's becomes its default. Refusals
// (title number in use) and failed commits answer a failed Gravacao with the text to show.
vk::Gravacao gravaTitulo(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const Titulo& t, bool baixaDireta,
                         const Caixa& caixa, const QString& planoPagamento, int contaDinheiro);

// A payment of one open parcel.
struct Pagamento {
    int codBarras = 0;
    vk::Decimal saldoVisto;   // the balance the window showed; another one means it changed
    QDate data;
    vk::Decimal pago, desconto, devido, jurosCalculado;
    bool usarCreditos = false;
    QString historico;        // OBS_PAG
    QString planoConta;
    int contaDinheiro = 0;
    Caixa caixa;
};
vk::Gravacao pagaParcela(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const Pagamento& p);

// Rewrites the open parcels of the title `numeroAnterior` of the payee: refused when a parcel
// is paid or the new number is used elsewhere by the payee. Index, chart account, company,
// invoice number and origin link come from the old parcels.
vk::Gravacao regeneraTitulo(const Contexto& ctx, const Titulo& novo, const QString& numeroAnterior);

// Due date, observation and slip flag of one open parcel.
vk::Gravacao alteraParcela(const Contexto& ctx, int codBarras, const QDate& vencimento, const QString& obs, bool boleto);

// Deletes one open parcel: the title's rows (open and paid) get the new title value and, when
// the parcel had no payment, one parcel less; the kind-9 entry when the desk switch is on.
vk::Gravacao excluiParcela(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codBarras, const vk::Decimal& saldoVisto,
                           const Caixa& caixa);

// Deletes every open parcel of a title without payments, with its kind-9 entry.
vk::Gravacao estornaTitulo(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codFor, const QString& numero,
                           const QString& nomeFor, const Caixa& caixa);

// The payee's credit balance and credits, oldest first.
QList<Credito> creditosDoFornecedor(RecordApi& aplicativo, int codFor);

// The balance labels of a payee: all, to fall due, overdue, overdue with compounded interest.
struct Saldos {
    vk::Decimal total, aVencer, vencido, vencidoComJuros, creditos;
};
Saldos saldosDoFornecedor(RecordApi& aplicativo, TfrmFuncoesAplicativo& funcoes, int codFor, const QDate& hoje);

} // namespace vk::pagar
