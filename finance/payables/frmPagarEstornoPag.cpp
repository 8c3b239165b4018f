/*
 * Lists the payments made to a chosen payee and reverses the selected one. recarrega is the
 * centre: it queries the payments into m_linhas and copies the displayed fields into
 * tblContasPagas in the same order, so a grid row number is also an index into m_linhas. The first
 * show runs FormActivate, which fills the boxes and makes the first load; a new payee or a new
 * sort order loads again. btnConfirmaClick builds the reversal from the m_linhas row, not from the
 * grid, and then reloads whatever the outcome.
 */
#include "frmPagarEstornoPag.h"

#include "CamposPagar.h"
#include "finance/payables/rules/EstornoCreditosPagar.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::pagar;

namespace {

// recarrega appends the values by position, so this order must stay the same as the addField calls
// in the constructor. A column added to one list and not to the other would shift the values under
// the wrong fields.
const QStringList kCampos = {QStringLiteral("NRO_TIT"),  QStringLiteral("NRO_PAR"),  QStringLiteral("NRO_NOTA"), QStringLiteral("DATA_EMI"),
                             QStringLiteral("DATA_VEN"), QStringLiteral("DATA_PAG"), QStringLiteral("VLR_PAG"),  QStringLiteral("OBS_PAG")};

} // namespace

TfrmPagarEstornoPag::TfrmPagarEstornoPag(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPagarEstornoPag"));
    setWindowTitle(QStringLiteral("Estorno pagamento de contas"));
    resize(1000, 560);
    using vk::db::FieldType;
    tblContasPagas.addField(QStringLiteral("NRO_TIT"), FieldType::String, 20);
    tblContasPagas.addField(QStringLiteral("NRO_PAR"), FieldType::Integer);
    tblContasPagas.addField(QStringLiteral("NRO_NOTA"), FieldType::Integer);
    tblContasPagas.addField(QStringLiteral("DATA_EMI"), FieldType::Date);
    tblContasPagas.addField(QStringLiteral("DATA_VEN"), FieldType::Date);
    tblContasPagas.addField(QStringLiteral("DATA_PAG"), FieldType::Date);
    tblContasPagas.addField(QStringLiteral("VLR_PAG"), FieldType::Numeric, 18, 2);
    tblContasPagas.addField(QStringLiteral("OBS_PAG"), FieldType::String, 50);
    tblContasPagas.CreateDataSet();

    pnlTopo = new QFrame(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setGeometry(0, 0, 1000, 76);
    rotulo(pnlTopo, QStringLiteral("Cadastro de contas"), 8, 6, 150);
    edtCliente = caixaBeneficiario(pnlTopo, "edtCliente", 160, 6, 350);
    connect(edtCliente, &QComboBox::activated, this, &TfrmPagarEstornoPag::edtClienteClick);
    // Leaving the edit line also takes the payee up, which covers a name typed without picking it
    // from the list. One choice may therefore run the handler twice; the second run just rebuilds
    // the same list.
    connect(edtCliente->lineEdit(), &QLineEdit::editingFinished, this, &TfrmPagarEstornoPag::edtClienteClick);
    lblOrigem = rotulo(pnlTopo, QString(), 520, 6, 300);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    rdOrdemVencimento = new QRadioButton(QStringLiteral("Ordem vencimento"), pnlTopo);
    rdOrdemVencimento->setObjectName(QStringLiteral("rdOrdemVencimento"));
    rdOrdemVencimento->setGeometry(160, 40, 150, 24);
    rdOrdemVencimento->setChecked(true);
    rdOrdemPagamento = new QRadioButton(QStringLiteral("Ordem pagamento"), pnlTopo);
    rdOrdemPagamento->setObjectName(QStringLiteral("rdOrdemPagamento"));
    rdOrdemPagamento->setGeometry(320, 40, 150, 24);
    // The two radio buttons share a parent and exclude each other, so this one toggles whichever
    // is clicked. Connecting the other as well would run the query twice per change. The
    // connection comes after setChecked(true), because a reload at that point would use gridPagas
    // before it exists.
    connect(rdOrdemVencimento, &QRadioButton::toggled, this, [this] { recarrega(); });

    Pancx = new QFrame(pnlTopo);
    Pancx->setObjectName(QStringLiteral("Pancx"));
    Pancx->setGeometry(520, 40, 300, 30);
    rotulo(Pancx, QStringLiteral("Caixa balcão"), 0, 2, 90);
    edtCX = new QComboBox(Pancx);
    edtCX->setObjectName(QStringLiteral("edtCX"));
    edtCX->setGeometry(92, 2, 200, 24);
    // Stays hidden until FormActivate knows whether a desk has to be chosen.
    Pancx->hide();

    btnSair = new QToolButton(pnlTopo);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnSair->setGeometry(910, 6, 80, 28);
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);

    gridPagas = new vk::ui::DataGrid(this);
    gridPagas->setObjectName(QStringLiteral("gridPagas"));
    gridPagas->setGeometry(8, 80, 984, 410);
    gridPagas->setDataSet(&tblContasPagas);
    gridPagas->setGridColumns({{QStringLiteral("Título"), QStringLiteral("NRO_TIT"), 130, true, {}},
                               {QStringLiteral("Parcela"), QStringLiteral("NRO_PAR"), 60, true, {}},
                               {QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), 80, true, {}},
                               {QStringLiteral("Emissão"), QStringLiteral("DATA_EMI"), 90, true, {}},
                               {QStringLiteral("Vencimento"), QStringLiteral("DATA_VEN"), 90, true, {}},
                               {QStringLiteral("Data pagamento"), QStringLiteral("DATA_PAG"), 110, true, {}},
                               {QStringLiteral("Valor pago"), QStringLiteral("VLR_PAG"), 105, true, {}},
                               {QStringLiteral("Observação"), QStringLiteral("OBS_PAG"), 290, true, {}}});
    gridPagas->dataSetModel().setNumberFormat(vk::ui::regionalFormat());

    btnConfirma = new QPushButton(QStringLiteral("Estornar pagamento"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(8, 500, 200, 34);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPagarEstornoPag::btnConfirmaClick);
}

// The child widgets are deleted by the base class destructor, after members such as tblContasPagas
// and m_linhas are gone, so their connections to this window have to be cut in this body. The null
// signal and slot act as wildcards and cover the lambda connection too.
TfrmPagarEstornoPag::~TfrmPagarEstornoPag()
{
    // The boxes' last focus-out comes while the window goes: it reaches none of its tables.
    for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

TfrmFuncoesAplicativo& TfrmPagarEstornoPag::funcoes() const { return *m_ctx.funcoesEmUso(); }

void TfrmPagarEstornoPag::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event can come more than once in a window's life; the flag keeps a later one from
    // reloading the boxes and losing the choices made.
    if (!m_ativada) {
        m_ativada = true;
        FormActivate();
    }
}

void TfrmPagarEstornoPag::keyPressEvent(QKeyEvent* e)
{
    // Enter moves the focus on as Tab does. An open payee list needs the key to pick its entry,
    // and the focused confirm button keeps it for itself, so both are left out.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !edtCliente->view()->isVisible() && !btnConfirma->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmPagarEstornoPag::FormActivate()
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    carregaBeneficiarios(edtCliente, a);
    // The desk chooser when several desks are open; it starts on the current desk.
    m_escolheCaixa = funcoes().SelecionarCx();
    // The number stored as item data is what the reversal uses; the text with the operator is for
    // display.
    if (m_escolheCaixa) {
        edtCX->clear();
        for (const QVariantMap& l : a.linhas(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA <> 'F'"), {}, QStringLiteral("NRO_CAI")))
            edtCX->addItem(QStringLiteral("%1 - %2").arg(l.value(QStringLiteral("NRO_CAI")).toInt()).arg(l.value(QStringLiteral("OPERADOR")).toString()),
                           l.value(QStringLiteral("NRO_CAI")).toInt());
        const int atual = edtCX->findData(funcoes().caixaDoLancamento(false));
        // findData gives -1 when the current desk is not among those listed, and the first entry
        // is taken instead. With no desks listed the index stays -1, which btnConfirmaClick turns
        // into desk 0.
        edtCX->setCurrentIndex(atual < 0 ? 0 : atual);
    }
    Pancx->setVisible(m_escolheCaixa);
    // Run by hand so that the label and the list match the box from the start, even with no payee
    // chosen.
    edtClienteClick();
    edtCliente->setFocus();
}

void TfrmPagarEstornoPag::edtClienteClick()
{
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), beneficiarioEscolhido(edtCliente));
    lblOrigem->setText(b.codigo ? b.origem + QStringLiteral("   ") + b.cnpjCpf : QString());
    recarrega();
}

void TfrmPagarEstornoPag::recarrega()
{
    const int cod = beneficiarioEscolhido(edtCliente);
    tblContasPagas.EmptyDataSet();
    // The complete query rows are kept because the reversal needs CHAVE_LINHA and COD_FOR, which
    // the grid table does not carry. Without a payee the list is empty and no query is made.
    m_linhas = cod > 0 ? pagamentosDoFornecedor(m_ctx.modAplicativo(), cod, rdOrdemPagamento->isChecked()) : QList<QVariantMap>();
    for (const QVariantMap& l : m_linhas) {
        QVariantList v;
        for (const QString& c : kCampos) v << l.value(c);
        tblContasPagas.AppendRecord(v);
    }
    tblContasPagas.First();
    gridPagas->setCurrentRecordRow(m_linhas.isEmpty() ? -1 : 0);
}

// The amount is part of the match because title and parcel may not be enough: a parcel paid in two
// amounts, 50.00 and 30.00, would have two rows. With equal amounts the first row wins, and when
// nothing matches the current row stays where it was.
bool TfrmPagarEstornoPag::vaiParaPagamento(const QString& titulo, int parcela, const vk::Decimal& pago)
{
    for (int r = 0; r < m_linhas.size(); ++r) {
        const QVariantMap& l = m_linhas.at(r);
        if (l.value(QStringLiteral("NRO_TIT")).toString() == titulo && l.value(QStringLiteral("NRO_PAR")).toInt() == parcela
            && l.value(QStringLiteral("VLR_PAG")).value<vk::Decimal>() == pago) {
            gridPagas->setCurrentRecordRow(r);
            return true;
        }
    }
    return false;
}

void TfrmPagarEstornoPag::btnConfirmaClick()
{
    const int r = gridPagas->currentRecordRow();
    // An empty list has current row -1, so the button does nothing then.
    if (r < 0 || r >= m_linhas.size()) return;
    ForcaSeparadorPonto();
    if (!ConfirmaSimNao(QStringLiteral("Confirma estorno de pagamento ?"))) return;
    // This refers into m_linhas, which recarrega replaces, so the values are copied into e before
    // the reload below.
    const QVariantMap& l = m_linhas.at(r);
    Estorno e;
    e.linha = l.value(QStringLiteral("CHAVE_LINHA"));
    e.codFor = l.value(QStringLiteral("COD_FOR")).toInt();
    e.numero = l.value(QStringLiteral("NRO_TIT")).toString();
    e.parcela = l.value(QStringLiteral("NRO_PAR")).toInt();
    e.pago = l.value(QStringLiteral("VLR_PAG")).value<vk::Decimal>();
    // The desk switch is read now, as the payment reads it.
    e.caixa = {funcoes().Busca_Valor_Referencia(QStringLiteral("edtPagarLancaCaixa")).trimmed() == QLatin1String("LANCA CAIXA"),
               m_escolheCaixa && edtCX->currentIndex() >= 0 ? edtCX->currentData().toInt() : 0};
    e.hoje = QDate::currentDate();
    const vk::Gravacao g = estornaPagamento(m_ctx, funcoes(), e);
    if (!g) {
        // The general transaction failure has its own display; other reasons are shown as plain
        // warnings.
        if (g.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(g.motivo());
        else MensagemAtencao(g.motivo());
    }
    // Reloads after a failure too, so the grid shows what is stored now. The selection goes back
    // to the first row.
    recarrega();
    gridPagas->setFocus();
}
