// The counter's payment panel: its widgets, the totals, surcharge and discount, the amounts paid
// in one or two forms, the change, the payment forms and the checks before a close.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QKeyEvent>
#include <QVBoxLayout>

using vk::Decimal;

std::function<void(const QString&)> TfrmFrenteBD::aoMarcarProgresso;

namespace {

QLabel* rotuloEm(QWidget* pai, const QString& texto, const char* nome = nullptr)
{
    auto* l = new QLabel(texto, pai);
    if (nome) l->setObjectName(QLatin1String(nome));
    return l;
}

QLineEdit* edicaoEm(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0) e->setMinimumWidth(largura);
    return e;
}

// A boxed panel laid over the counter, painted so nothing under it shows through.
QFrame* painelEm(QWidget* pai, const char* nome)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    return p;
}

QPushButton* botaoEm(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false); // Enter in an edit moves on, it never presses a button
    return b;
}

} // namespace

vk::Decimal TfrmFrenteBD::valorDe(const QWidget* campo) const
{
    QString texto;
    if (const auto* e = qobject_cast<const QLineEdit*>(campo)) texto = e->text();
    else if (const auto* l = qobject_cast<const QLabel*>(campo)) texto = l->text();
    texto.remove(QStringLiteral("R$")).remove(QLatin1Char('%'));
    texto = texto.trimmed();
    if (texto.isEmpty()) return {};
    const auto v = vk::ui::parseDecimal(texto, TfrmCadastroPadrao::formatoNumeros());
    return v ? *v : Decimal();
}

void TfrmFrenteBD::mostraValor(QWidget* campo, const vk::Decimal& valor, int casas) const
{
    const QString texto = vk::ui::formatNumber(valor, casas, TfrmCadastroPadrao::formatoNumeros());
    if (auto* e = qobject_cast<QLineEdit*>(campo)) e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(campo)) l->setText(texto);
}

QString TfrmFrenteBD::textoMoeda(const vk::Decimal& valor) const
{
    return QStringLiteral("R$ ") + vk::ui::formatNumber(valor, 2, TfrmCadastroPadrao::formatoNumeros());
}

void TfrmFrenteBD::criaPainelPagamento()
{
    PanelFec = painelEm(this, "PanelFec");
    auto* raiz = new QVBoxLayout(PanelFec);
    raiz->setContentsMargins(8, 6, 8, 6);
    raiz->setSpacing(4);

    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 8);
    grande.setBold(true);
    const auto display = [&](const char* nome) {
        QLabel* l = rotuloEm(PanelFec, textoMoeda(Decimal()), nome);
        l->setFont(grande);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    const auto moeda = [&](const char* nome) {
        QLineEdit* e = edicaoEm(PanelFec, nome, 90);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new vk::ui::NumberValidator(e, TfrmCadastroPadrao::formatoNumeros(), vk::db::FieldType::Numeric, false));
        return e;
    };

    // The values and the customer; the instalment sub-panel takes their place while it is up.
    m_conteudoPagamento = new QWidget(PanelFec);
    m_conteudoPagamento->setObjectName(QStringLiteral("pnlConteudoPagamento"));
    auto* colunas = new QHBoxLayout(m_conteudoPagamento);
    colunas->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(m_conteudoPagamento, 1);

    // Values of the sale.
    auto* valores = new QGroupBox(QStringLiteral("Valores"), PanelFec);
    valores->setObjectName(QStringLiteral("grpValores"));
    auto* gv = new QGridLayout(valores);
    gv->setVerticalSpacing(3);
    int l = 0;
    lblTotal = display("lblTotal");
    gv->addWidget(rotuloEm(valores, QStringLiteral("Total")), l, 0);
    gv->addWidget(lblTotal, l++, 1, 1, 3);
    edtAc = moeda("edtAc");
    edtVlrAc = moeda("edtVlrAc");
    gv->addWidget(rotuloEm(valores, QStringLiteral("Acréscimo")), l, 0);
    gv->addWidget(edtAc, l, 1);
    gv->addWidget(rotuloEm(valores, QStringLiteral("%")), l, 2);
    gv->addWidget(edtVlrAc, l++, 3);
    edtDes = moeda("edtDes");
    edtVlrDes = moeda("edtVlrDes");
    gv->addWidget(rotuloEm(valores, QStringLiteral("Desconto")), l, 0);
    gv->addWidget(edtDes, l, 1);
    gv->addWidget(rotuloEm(valores, QStringLiteral("%")), l, 2);
    gv->addWidget(edtVlrDes, l++, 3);
    lblFrete = rotuloEm(valores, QStringLiteral("Frete"), "lblFrete");
    edtFrete = moeda("edtFrete");
    gv->addWidget(lblFrete, l, 0);
    gv->addWidget(edtFrete, l++, 3);
    lblsub = display("lblsub");
    gv->addWidget(rotuloEm(valores, QStringLiteral("Subtotal")), l, 0);
    gv->addWidget(lblsub, l++, 1, 1, 3);
    comboForma->setParent(valores);
    comboForma2->setParent(valores);
    comboForma->setEditable(true); // a typed form keeps no item
    comboForma2->setEditable(true);
    for (QComboBox* c : {comboForma, comboForma2}) {
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCaseSensitivity(Qt::CaseSensitive); // "ticket" stays as typed
    }
    gv->addWidget(rotuloEm(valores, QStringLiteral("Forma de pagamento")), l, 0);
    gv->addWidget(comboForma, l++, 1, 1, 3);
    lblVlrPago1 = rotuloEm(valores, QStringLiteral("Valor Pago"), "lblVlrPago1");
    edtVlrPago1 = moeda("edtVlrPago1");
    gv->addWidget(lblVlrPago1, l, 0);
    gv->addWidget(edtVlrPago1, l++, 3);
    lblForma2 = rotuloEm(valores, QStringLiteral("Forma de pagamento 2"), "lblForma2");
    gv->addWidget(lblForma2, l, 0);
    gv->addWidget(comboForma2, l++, 1, 1, 3);
    lblVlrPago2 = rotuloEm(valores, QStringLiteral("Valor pago 2"), "lblVlrPago2");
    edtVlrPago2 = moeda("edtVlrPago2");
    gv->addWidget(lblVlrPago2, l, 0);
    gv->addWidget(edtVlrPago2, l++, 3);
    lblTroco = display("lblTroco");
    gv->addWidget(rotuloEm(valores, QStringLiteral("Troco")), l, 0);
    gv->addWidget(lblTroco, l++, 1, 1, 3);
    gv->setRowStretch(l, 1);
    gv->setColumnStretch(1, 1);
    gv->setColumnStretch(3, 1);
    colunas->addWidget(valores, 2);

    // The customer and the documents of the sale.
    auto* dados = new QGroupBox(QStringLiteral("Cliente"), PanelFec);
    dados->setObjectName(QStringLiteral("grpCliente"));
    auto* gc = new QGridLayout(dados);
    gc->setVerticalSpacing(3);
    int c = 0;
    lblcartao = rotuloEm(dados, QStringLiteral("Cartão:"), "lblcartao");
    edtcartao = edicaoEm(dados, "edtcartao");
    gc->addWidget(lblcartao, c, 0);
    gc->addWidget(edtcartao, c++, 1, 1, 3);
    edtCod = edicaoEm(dados, "edtCod");
    edtCod->setMaximumWidth(90);
    btnPositivocliente = botaoEm(dados, QStringLiteral("Imprimir autorização de crédito"), "btnPositivocliente");
    btnPositivocliente->setToolTip(QStringLiteral("Consulta positivação de cliente"));
    gc->addWidget(rotuloEm(dados, QStringLiteral("Código:")), c, 0);
    gc->addWidget(edtCod, c, 1);
    gc->addWidget(btnPositivocliente, c++, 2, 1, 2);
    edtCliente = edicaoEm(dados, "edtCliente");
    gc->addWidget(rotuloEm(dados, QStringLiteral("Cliente:")), c, 0);
    gc->addWidget(edtCliente, c++, 1, 1, 3);
    edtCpf = edicaoEm(dados, "edtCpf");
    // A whole CNPJ with its mask is seen, not only its end.
    edtCpf->setMinimumWidth(edtCpf->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 14);
    EDTIE = edicaoEm(dados, "EDTIE");
    gc->addWidget(rotuloEm(dados, QStringLiteral("CPF/CNPJ:")), c, 0);
    gc->addWidget(edtCpf, c, 1);
    gc->addWidget(rotuloEm(dados, QStringLiteral("Insc. Est.:")), c, 2);
    gc->addWidget(EDTIE, c++, 3);
    edtend = edicaoEm(dados, "edtend");
    gc->addWidget(rotuloEm(dados, QStringLiteral("Endereço:")), c, 0);
    gc->addWidget(edtend, c++, 1, 1, 3);
    edtEnd2 = edicaoEm(dados, "edtEnd2");
    gc->addWidget(rotuloEm(dados, QStringLiteral("Cidade/CEP:")), c, 0);
    gc->addWidget(edtEnd2, c++, 1, 1, 3);
    edtObs1 = edicaoEm(dados, "edtObs1");
    edtObs2 = edicaoEm(dados, "edtObs2");
    gc->addWidget(rotuloEm(dados, QStringLiteral("Observação:")), c, 0);
    gc->addWidget(edtObs1, c++, 1, 1, 3);
    gc->addWidget(edtObs2, c++, 1, 1, 3);
    lblCupom = rotuloEm(dados, QStringLiteral("Nro venda:"), "lblCupom");
    edtNCupom = edicaoEm(dados, "edtNCupom");
    edtNCupom->setValidator(new vk::ui::NumberValidator(edtNCupom, TfrmCadastroPadrao::formatoNumeros(), vk::db::FieldType::Integer, false));
    edtPlaca = edicaoEm(dados, "edtPlaca");
    edtPlaca->hide();
    lblData = rotuloEm(dados, QStringLiteral("Data venda:"), "lblData");
    edtDataDig = edicaoEm(dados, "edtDataDig");
    edtDataDig->setInputMask(QStringLiteral("99/99/9999"));
    auto* documento = new QHBoxLayout;
    documento->addWidget(edtNCupom, 1);
    documento->addWidget(edtPlaca, 1);
    gc->addWidget(lblCupom, c, 0);
    gc->addLayout(documento, c, 1);
    gc->addWidget(lblData, c, 2);
    gc->addWidget(edtDataDig, c++, 3);
    edtVend = new QComboBox(dados);
    edtVend->setObjectName(QStringLiteral("edtVend"));
    edtVend->hide();

    pnlCaixaGeral = new QFrame(dados);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setFrameShape(QFrame::StyledPanel);
    auto* gx = new QGridLayout(pnlCaixaGeral);
    gx->setContentsMargins(4, 2, 4, 2);
    edtPlanoContas = edicaoEm(pnlCaixaGeral, "edtPlanoContas");
    edtPlanoContas->setMaximumWidth(90);
    SpeedButton3 = botaoEm(pnlCaixaGeral, QStringLiteral("..."), "SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("Localizar plano de contas"));
    SpeedButton3->setMaximumWidth(30);
    lblPlano2 = rotuloEm(pnlCaixaGeral, QString(), "lblPlano2");
    pc_Rec_Din = new QComboBox(pnlCaixaGeral);
    pc_Rec_Din->setObjectName(QStringLiteral("pc_Rec_Din"));
    gx->addWidget(rotuloEm(pnlCaixaGeral, QStringLiteral("Plano de contas:")), 0, 0);
    gx->addWidget(edtPlanoContas, 0, 1);
    gx->addWidget(SpeedButton3, 0, 2);
    gx->addWidget(lblPlano2, 0, 3);
    gx->addWidget(rotuloEm(pnlCaixaGeral, QStringLiteral("Conta:")), 1, 0);
    gx->addWidget(pc_Rec_Din, 1, 1, 1, 3);
    gx->setColumnStretch(3, 1);
    gc->addWidget(pnlCaixaGeral, c++, 0, 1, 4);
    pnlCaixaGeral->hide();

    chkBaixarEstoque = new QCheckBox(QStringLiteral("Baixar estoque - Faturar"), dados);
    chkBaixarEstoque->setObjectName(QStringLiteral("chkBaixarEstoque"));
    chkBaixarEstoque->setChecked(true);
    chkBaixarEstoque->hide();
    chkPendenteEntrega = new QCheckBox(QStringLiteral("Pendente entrega"), dados);
    chkPendenteEntrega->setObjectName(QStringLiteral("chkPendenteEntrega"));
    chkPendenteEntrega->hide();
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(chkBaixarEstoque);
    marcas->addWidget(chkPendenteEntrega);
    marcas->addStretch();
    gc->addLayout(marcas, c++, 0, 1, 4);
    gc->setRowStretch(c, 1);
    gc->setColumnStretch(1, 1);
    gc->setColumnStretch(3, 1);
    colunas->addWidget(dados, 3);

    // Commands of the panel.
    auto* rodape = new QHBoxLayout;
    btnLancaCheque = botaoEm(PanelFec, QStringLiteral("Lançamento de cheques pre datado"), "btnLancaCheque");
    btnLancaCheque->hide();
    lblStatus = rotuloEm(PanelFec, QString(), "lblStatus");
    lblStatus->setMinimumWidth(40);
    btnRet = botaoEm(PanelFec, QStringLiteral("Voltar"), "btnRet");
    btnConfirmar = botaoEm(PanelFec, QStringLiteral("F9 - Concluir venda"), "btnConfirmar");
    QFont negrito = btnConfirmar->font();
    negrito.setBold(true);
    btnConfirmar->setFont(negrito);
    rodape->addWidget(btnLancaCheque);
    rodape->addWidget(lblStatus, 1);
    rodape->addWidget(btnRet);
    rodape->addWidget(btnConfirmar);
    criaPainelCrediario();
    raiz->addWidget(PanelCrediario, 1);
    raiz->addLayout(rodape);
    ligaEventosPainel();
    PanelFec->hide();
}

void TfrmFrenteBD::criaPainelCrediario()
{
    // The instalments of a credit sale, in the place of the payment panel's fields.
    PanelCrediario = painelEm(PanelFec, "PanelCrediario");
    auto* raiz = new QVBoxLayout(PanelCrediario);
    raiz->setContentsMargins(10, 8, 10, 8);
    auto* titulo = rotuloEm(PanelCrediario, QStringLiteral("Crediário"));
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* g = new QGridLayout;
    const auto campo = [&](const char* nome, vk::db::FieldType tipo) {
        QLineEdit* e = edicaoEm(PanelCrediario, nome, 90);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new vk::ui::NumberValidator(e, TfrmCadastroPadrao::formatoNumeros(), tipo, false));
        return e;
    };
    edtValorTit = campo("edtValorTit", vk::db::FieldType::Numeric);
    edtValorTit->setReadOnly(true);
    edtEntrada = campo("edtEntrada", vk::db::FieldType::Numeric);
    Parcelado = rotuloEm(PanelCrediario, QStringLiteral("0,00"), "Parcelado");
    Parcelado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Parcelado->setFrameShape(QFrame::StyledPanel);
    edtVezes = campo("edtVezes", vk::db::FieldType::Integer);
    edtPeriodo = campo("edtPeriodo", vk::db::FieldType::Integer);
    edtTaxaJD = campo("edtTaxaJD", vk::db::FieldType::Numeric);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Valor do título")), 0, 0);
    g->addWidget(edtValorTit, 1, 0);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Entrada")), 0, 1);
    g->addWidget(edtEntrada, 1, 1);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Parcelado")), 0, 2);
    g->addWidget(Parcelado, 1, 2);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Parcelas")), 2, 0);
    g->addWidget(edtVezes, 3, 0);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Período médio")), 2, 1);
    auto* dias = new QHBoxLayout;
    dias->addWidget(edtPeriodo, 1);
    dias->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Dias")));
    g->addLayout(dias, 3, 1);
    g->addWidget(rotuloEm(PanelCrediario, QStringLiteral("Taxa juro ao dia")), 2, 2);
    auto* taxa = new QHBoxLayout;
    taxa->addWidget(edtTaxaJD, 1);
    taxa->addWidget(rotuloEm(PanelCrediario, QStringLiteral("%")));
    g->addLayout(taxa, 3, 2);
    raiz->addLayout(g);

    dbgParcelas = new vk::ui::DataGrid(PanelCrediario);
    dbgParcelas->setObjectName(QStringLiteral("dbgParcelas"));
    dbgParcelas->setDataSet(&tblParcelaTMP);
    dbgParcelas->setGridColumns({{QStringLiteral("Parcela"), QStringLiteral("nro_par"), 70, false, {}},
                                 {QStringLiteral("Vencimento"), QStringLiteral("dtv_par"), 120, true, {}},
                                 {QStringLiteral("Valor"), QStringLiteral("vlr_Par"), 120, true, {}}});
    dbgParcelas->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("vlr_Par"), 2}});
    raiz->addWidget(dbgParcelas, 1);

    auto* botoes = new QHBoxLayout;
    btnGeraPar = botaoEm(PanelCrediario, QStringLiteral("Gerar parcelas"), "btnGeraPar");
    confPar = botaoEm(PanelCrediario, QStringLiteral("Ajustar valores de parcelas"), "confPar");
    btnRet2 = botaoEm(PanelCrediario, QStringLiteral("Voltar"), "btnRet2");
    botoes->addWidget(btnGeraPar);
    botoes->addWidget(confPar);
    botoes->addStretch();
    botoes->addWidget(btnRet2);
    raiz->addLayout(botoes);
    PanelCrediario->hide();
}

void TfrmFrenteBD::posicionaPainelPagamento()
{
    if (!PanelFec) return;
    // Over the item area, from the top to the status line, leaving the totals and the counter's
    // command buttons on the right in view; a window too narrow for it takes the panel whole.
    const int topo = m_menu ? m_menu->geometry().bottom() + 1 : 0;
    const int base = m_status ? m_status->geometry().top() - 2 : height();
    const int esquerda = Produtos ? qMax(0, Produtos->mapTo(this, QPoint(0, 0)).x()) : 0;
    int direita = memoSub ? memoSub->mapTo(this, QPoint(0, 0)).x() - 6 : width();
    if (direita - esquerda < PanelFec->minimumSizeHint().width()) direita = width();
    PanelFec->setGeometry(esquerda, topo, qMax(0, direita - esquerda), qMax(0, base - topo));
}

void TfrmFrenteBD::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    posicionaPainelPagamento();
}

// ---- Keys and focus of the panel ----

namespace {

// Routes the panel's key and focus events to the window (the fields act when they are left).
class FiltroPainel : public QObject {
public:
    FiltroPainel(QObject* pai, std::function<bool(QObject*, QEvent*)> f) : QObject(pai), m_f(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override { return m_f(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> m_f;
};

} // namespace

void TfrmFrenteBD::ligaEventosPainel()
{
    // What leaving each field does.
    m_saidas = {
        {edtAc, &TfrmFrenteBD::edtAcExit},           {edtVlrAc, &TfrmFrenteBD::edtVlrAcExit},
        {edtDes, &TfrmFrenteBD::edtDesExit},         {edtVlrDes, &TfrmFrenteBD::edtVlrDesExit},
        {edtFrete, &TfrmFrenteBD::edtVlrAcExit},     {edtVlrPago1, &TfrmFrenteBD::edtVlrPago1Exit},
        {edtVlrPago2, &TfrmFrenteBD::edtVlrPago2Exit}, {comboForma, &TfrmFrenteBD::edtFormaExit},
        {comboForma2, &TfrmFrenteBD::edtForma2Exit}, {edtCod, &TfrmFrenteBD::edtCodExit},
        {edtCpf, &TfrmFrenteBD::edtCpfExit},         {edtcartao, &TfrmFrenteBD::edtcartaoExit},
        {edtEnd2, &TfrmFrenteBD::edtEnd2Exit},       {EDTIE, &TfrmFrenteBD::edtEnd2Exit},
        {edtObs2, &TfrmFrenteBD::edtObs2Exit},       {edtDataDig, &TfrmFrenteBD::edtDataDigExit},
        {edtVend, &TfrmFrenteBD::edtVendExit},       {edtEntrada, &TfrmFrenteBD::edtEntradaExit},
        {edtTaxaJD, &TfrmFrenteBD::edtTaxaJDExit},
    };
    // The order Enter walks (hidden or disabled fields are passed over).
    m_ordemPainel = {edtVend,     edtAc,      edtVlrAc,  edtDes,     edtVlrDes, edtFrete,  comboForma,     edtVlrPago1,
                     comboForma2, edtVlrPago2, edtcartao, edtCod,     edtCliente, edtCpf,   EDTIE,          edtend,
                     edtEnd2,     edtObs1,    edtObs2,   edtDataDig, edtNCupom, edtPlaca,  edtPlanoContas, btnConfirmar};
    m_ordemCrediario = {edtValorTit, edtEntrada, edtVezes, edtPeriodo, edtTaxaJD, btnGeraPar};
    for (int i = 1; i < m_ordemPainel.size(); ++i) setTabOrder(m_ordemPainel[i - 1], m_ordemPainel[i]);
    for (int i = 1; i < m_ordemCrediario.size(); ++i) setTabOrder(m_ordemCrediario[i - 1], m_ordemCrediario[i]);

    auto* filtro = new FiltroPainel(this, [this](QObject* o, QEvent* e) { return eventoDoPainel(o, e); });
    for (QWidget* w : m_ordemPainel) w->installEventFilter(filtro);
    for (QWidget* w : m_ordemCrediario) w->installEventFilter(filtro);
    for (QComboBox* c : {comboForma, comboForma2})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(filtro);
    dbgParcelas->installEventFilter(filtro);
    PanelCrediario->installEventFilter(filtro);
    // Whether a payment form was typed or chosen from the list.
    for (int i = 0; i < 2; ++i) {
        QComboBox* c = i == 0 ? comboForma : comboForma2;
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, i] { m_formaDigitada[i] = true; });
        connect(c, &QComboBox::activated, this, [this, i] { m_formaDigitada[i] = false; });
    }

    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmFrenteBD::btnConfirmarClick);
    connect(btnRet, &QPushButton::clicked, this, &TfrmFrenteBD::btnRetClick);
    connect(btnPositivocliente, &QPushButton::clicked, this, &TfrmFrenteBD::btnPositivoclienteClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmFrenteBD::SpeedButton3Click);
    connect(btnGeraPar, &QPushButton::clicked, this, &TfrmFrenteBD::btnGeraParClick);
    // Instalments generated by the program follow the count and period typed, so the grid shows
    // what the sale will store; those the cashier adjusts (chkParcelas) wait for "Gerar parcelas".
    for (QLineEdit* termo : {edtVezes, edtPeriodo})
        connect(termo, &QLineEdit::editingFinished, this, [this] {
            if (!marcado(QStringLiteral("chkParcelas")) && PanelCrediario->isVisible() && valorDe(edtVezes).toDouble() >= 1) GeraParcela();
        });
    connect(confPar, &QPushButton::clicked, this, &TfrmFrenteBD::confParClick);
    connect(btnRet2, &QPushButton::clicked, this, &TfrmFrenteBD::btnRet2Click);
    // The grid may change dates and values of generated rows, never add one.
    tblParcelaTMP.addChangeListener([this](vk::db::MemTable::Change, int) {
        if (BloqueiaParcelaManual && tblParcelaTMP.State() == vk::db::MemTable::DataSetState::Insert)
            QMetaObject::invokeMethod(this, [this] { tblParcelaTMPAfterInsert(); }, Qt::QueuedConnection);
    });
}

QWidget* TfrmFrenteBD::campoDoEvento(QObject* o) const
{
    // The editor of an editable payment form box stands for the box.
    if (comboForma->lineEdit() == o) return comboForma;
    if (comboForma2->lineEdit() == o) return comboForma2;
    return qobject_cast<QWidget*>(o);
}

bool TfrmFrenteBD::eventoDoPainel(QObject* o, QEvent* e)
{
    if (o == PanelCrediario) {
        // The instalments and the payment fields take turns in the panel.
        // Its own "Voltar" returns to the payment fields, so the panel's one steps aside.
        if (e->type() == QEvent::ShowToParent) {
            m_conteudoPagamento->hide();
            btnRet->hide();
        } else if (e->type() == QEvent::HideToParent) {
            m_conteudoPagamento->show();
            btnRet->show();
        }
        return false;
    }
    QWidget* campo = campoDoEvento(o);
    if (!campo) return false;
    if (e->type() == QEvent::FocusIn) {
        if (campo == edtVlrPago1) edtVlrPago1Enter();
        else if (campo == edtValorTit) edtValorTitEnter();
        else if (campo == btnConfirmar) QTimer::singleShot(0, this, [this] { btnConfirmarEnter(); });
        // A field entered shows its value selected, so typing replaces it.
        if (auto* e = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, e, [e] {
                if (e->hasFocus()) e->selectAll();
            });
        else if (campo == edtDataDig && SoNumeros(edtDataDig->text()).isEmpty())
            edtDataDig->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // Left with the mouse: the field acts as when left by a key, without a key.
        if (m_saidaPorTecla || static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason) return false;
        if (campo == dbgParcelas) {
            QTimer::singleShot(0, this, [this] { dbgParcelasExit(); });
            return false;
        }
        const auto it = m_saidas.constFind(campo);
        if (it == m_saidas.constEnd()) return false;
        const auto acao = *it;
        QTimer::singleShot(0, this, [this, acao] {
            if (!PanelFec->isVisible()) return;
            UltimaTecla = 0;
            m_focoDecidido = true; // the user chose where to go
            (this->*acao)();
        });
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool tab = k->key() == Qt::Key_Tab;
    if (!enter && !tab) return false;
    if (campo == dbgParcelas) return false; // the grid edits with Enter
    saiDoCampo(campo, enter ? 13 : 9);
    return true;
}

void TfrmFrenteBD::saiDoCampo(QWidget* campo, int tecla)
{
    UltimaTecla = tecla;
    m_focoDecidido = false;
    m_saidaPorTecla = true;
    if (campo == btnConfirmar) {
        m_saidaPorTecla = false;
        if (tecla == 13) btnConfirmar->click();
        return;
    }
    const auto it = m_saidas.constFind(campo);
    if (it != m_saidas.constEnd()) (this->*(*it))();
    if (!m_focoDecidido) focaProximo(campo);
    m_saidaPorTecla = false;
}

void TfrmFrenteBD::focaProximo(QWidget* campo)
{
    const QList<QWidget*>& ordem = m_ordemCrediario.contains(campo) ? m_ordemCrediario : m_ordemPainel;
    const int i = ordem.indexOf(campo);
    for (int j = i + 1; j < ordem.size(); ++j) {
        QWidget* w = ordem[j];
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmFrenteBD::foca(QWidget* campo)
{
    m_focoDecidido = true;
    if (campo && campo->isVisible()) campo->setFocus(Qt::OtherFocusReason);
}

// ---- Opening the panel ----

void TfrmFrenteBD::preparaPainel()
{
    // Once per opening of the counter (the settings are read once per opening).
    if (m_painelPreparado) return;
    m_painelPreparado = true;
    const bool frete = marcado(QStringLiteral("chkFrete"));
    lblFrete->setVisible(frete);
    edtFrete->setVisible(frete);
    const bool duas = marcado(QStringLiteral("chkSegunda_forma_pag"));
    lblVlrPago1->setText(duas ? QStringLiteral("Valor Pago 1") : QStringLiteral("Valor Pago"));
    for (QWidget* w : {static_cast<QWidget*>(lblForma2), static_cast<QWidget*>(comboForma2), static_cast<QWidget*>(lblVlrPago2),
                       static_cast<QWidget*>(edtVlrPago2)})
        w->setVisible(duas);
    const bool cartao = marcado(QStringLiteral("chkcartao_fid"));
    lblcartao->setVisible(cartao);
    edtcartao->setVisible(cartao);
    pnlCaixaGeral->setVisible(marcado(QStringLiteral("chkLib_Lanc_Cx_Geral")));
    chkBaixarEstoque->setVisible(marcado(QStringLiteral("chkBaixaEst")));
    chkBaixarEstoque->setChecked(true);
    if (marcado(QStringLiteral("chkBaixaEst")))
        chkBaixarEstoque->setChecked(config(SegundoCaixa ? QStringLiteral("rdBaixaestoque2") : QStringLiteral("rdBaixaestoque"))
                                         .trimmed()
                                         .toUpper() != QLatin1String("DESMARCADO"));
    chkPendenteEntrega->setVisible(marcado(QStringLiteral("chkPendente")));
    if (marcado(QStringLiteral("chkPendente")))
        chkPendenteEntrega->setChecked(config(QStringLiteral("rdPendenteE")).trimmed().toUpper() != QLatin1String("DESMARCADO"));
}

void TfrmFrenteBD::preencheCaixaGeral()
{
    // The cash-book account of a cash sale and the money account of cash receipts.
    edtPlanoContas->clear();
    lblPlano2->clear();
    if (!marcado(QStringLiteral("chkLib_Lanc_Cx_Geral"))) return;
    mostraPlanoContas(QStringLiteral("pc_Venda_Vista"));
    if (pc_Rec_Din->count() == 0 && m_ctx.caixa) {
        const vk::frente::Consulta consulta = vk::frente::consultaContasDinheiro(m_ctx.caixa->dtbCaixaVKQ, &m_ctx.caixa->mainTx);
        vk::db::Query& q = *consulta;
        if (m_ctx.caixa->dtbCaixaVKQ.connected())
            for (q.Open(); !q.Eof(); q.Next())
                pc_Rec_Din->addItem(q.FieldByName(QStringLiteral("NOM_CON")).AsString(), q.FieldByName(QStringLiteral("COD_CON")).AsInteger());
    }
    const int conta = config(QStringLiteral("pc_Ven_din")).toInt();
    pc_Rec_Din->setCurrentIndex(pc_Rec_Din->findData(conta));
}

void TfrmFrenteBD::mostraPlanoContas(const QString& chave)
{
    if (!m_ctx.funcoesEmUso()) return;
    const QString conta = m_ctx.funcoesEmUso()->Busca_Valor_Referencia(chave);
    edtPlanoContas->setText(conta);
    QString nome;
    m_ctx.funcoesEmUso()->PlanoContas_NomeDoPlano(conta, nome);
    lblPlano2->setText(nome);
}

void TfrmFrenteBD::SpeedButton3Click()
{
    if (!m_ctx.dialogosEmUso()) return;
    const int conta = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")}).toInt();
    if (conta <= 0) return;
    edtPlanoContas->setText(QString::number(conta));
    QString nome;
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
    lblPlano2->setText(nome);
}

void TfrmFrenteBD::atualizaSubtotal()
{
    m_venda.defineAjustes(valorDe(edtVlrAc), valorDe(edtVlrDes), valorDe(edtFrete));
    lblsub->setText(textoMoeda(Subtotal));
}

void TfrmFrenteBD::VistaPrazo1Click()
{
    preparaPainel();
    posicionaPainelPagamento();
    Troco = Decimal();
    // The typed sale number and date, by the setting "Permitir digitação".
    const QString digitacao = config(QStringLiteral("chkPermiteDigCupom")).trimmed().left(1);
    const bool numero = digitacao == QLatin1String("1") || digitacao == QLatin1String("3");
    const bool data = digitacao == QLatin1String("1") || digitacao == QLatin1String("2");
    lblCupom->setText(QStringLiteral("Nro venda:"));
    lblCupom->setVisible(numero);
    edtNCupom->setVisible(numero);
    edtPlaca->hide();
    lblData->setVisible(data);
    edtDataDig->setVisible(data);
    if (data) edtDataDig->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (!numero && marcado(QStringLiteral("chklerPlacaCupom"))) {
        lblCupom->setText(QStringLiteral("Placa:"));
        lblCupom->show();
        edtPlaca->show();
    }
    QString subtotalImpressora;
    if (LibFiscal) LibFiscal->Fiscal_StatusECF(2, subtotalImpressora);
    if (!ProntoParaComando) return;
    btnLancaCheque->hide();
    Subtotal = Decimal();
    const Decimal agrupado = trata_desconto_pro_grupo_qtd_VKQ();
    if (agrupado > 0 && agrupado != TotalVenda) TotalVenda = agrupado;
    if (!(TotalVenda > 0)) {
        MensagemAtencao(QStringLiteral("Não há nenhum item vendido"));
        return;
    }
    TotalFechamento = TotalVenda;
    if (CupomNaoFiscal) {
        const Decimal impressora =
            ArredondaCasas(2, Decimal::fromString(QStringLiteral("0") + SoNumeros(subtotalImpressora)).value_or(Decimal()).divide(100, 2));
        if (impressora > TotalVenda) TotalVenda = impressora;
        atualizaDisplays();
    }
    if (tblItensPacote.State() == vk::db::DataSetState::Insert || tblItensPacote.State() == vk::db::DataSetState::Edit)
        tblItensPacote.Cancel();
    if (CodClienteSugerido > 0) {
        edtCod->setText(QString::number(CodClienteSugerido));
        carregaClienteDoPainel(CodClienteSugerido, true);
    }
    PanelFec->show();
    PanelFec->raise();
    PanelFecEnter();
    mostraStatus(QStringLiteral("Fechando o cupom fiscal"));
    m_linhasAoAbrir = tblItensPacote.RecordCount();
    TotalFechamento = TotalVenda;
    lblTotal->setText(textoMoeda(TotalFechamento));
    atualizaSubtotal();
    // A percentage set while the panel was closed (the customer's discount, F3) takes this total.
    if (valorDe(edtDes) > 0 && valorDe(edtVlrDes).isZero()) {
        edtDesExit();
        edtVlrDesExit();
    }
    edtVend->clear();
    for (int i = 0; i < edtVendedor->count(); ++i) edtVend->addItem(edtVendedor->itemText(i), edtVendedor->itemData(i));
    edtVend->setCurrentIndex(edtVendedor->currentIndex());
    if (m_venda.pagamento().formaEscolhida.toUpper() != QLatin1String("VENDA A PRAZO")) {
        if (NroPacoteCarregado == 0) {
            comboForma->setCurrentIndex(0);
            m_formaDigitada[0] = false;
        }
        edtAc->setFocus();
        edtAc->selectAll();
        return;
    }
    comboForma->setCurrentIndex(5);
    m_formaDigitada[0] = false;
    UltimaTecla = 13;
    executa_os_onExit();
    edtCodExit();
    edtEnd2Exit();
    edtValorTitEnter();
    edtEntradaExit();
    GeraParcela();
}

void TfrmFrenteBD::PanelFecEnter()
{
    if (tblItensPacote.State() == vk::db::DataSetState::Insert) tblItensPacote.Cancel();
    btnConfirmar->setEnabled(true);
}

void TfrmFrenteBD::executa_os_onExit()
{
    edtAcExit();
    edtVlrAcExit();
    edtDesExit();
    edtVlrDesExit();
    edtVlrPago1Enter();
    edtVlrPago1Exit();
}

// ---- Surcharge and discount ----

void TfrmFrenteBD::edtAcExit()
{
    const Decimal percentual = valorDe(edtAc);
    m_venda.acrescimoPercentual(percentual);
    if (percentual > 0) mostraValor(edtVlrAc, m_venda.pagamento().acrescimo);
}

void TfrmFrenteBD::edtDesExit()
{
    const Decimal percentual = valorDe(edtDes);
    m_venda.descontoPercentual(percentual);
    if (percentual > 0) mostraValor(edtVlrDes, m_venda.pagamento().desconto);
}

void TfrmFrenteBD::edtVlrDesExit()
{
    vk::frente::DescontoVenda& regra = m_venda.regraDesconto();
    regra.liberado = true;
    const Decimal maximo = Decimal::fromString(QStringLiteral("0") + config(QStringLiteral("edtPercDesc")).trimmed().replace(QLatin1Char(','), QLatin1Char('.')))
                               .value_or(Decimal());
    m_venda.defineAjustes(valorDe(edtVlrAc), valorDe(edtVlrDes), valorDe(edtFrete));
    if (marcado(QStringLiteral("chkSenhaDesconto")) && !regra.noItem && m_venda.descontoExcede(maximo)) {
        MensagemAtencao(QStringLiteral("Percentual maior que o máximo permitido"));
        regra.liberado = m_ctx.dialogosEmUso() && m_ctx.dialogosEmUso()->pede_senha(QString(), QString(), QStringLiteral("senhadesconto"));
    }
    if (!regra.liberado || regra.noItem) {
        if (valorDe(edtVlrDes) > 0) MensagemAtencao(QStringLiteral("Desconto não permitido, já informado no item!"));
        mostraValor(edtVlrDes, Decimal());
        mostraValor(edtDes, Decimal());
        atualizaSubtotal();
        return;
    }
    const Decimal percentual = m_venda.compensaAjustes();
    mostraValor(edtVlrAc, m_venda.pagamento().acrescimo);
    mostraValor(edtVlrDes, m_venda.pagamento().desconto);
    mostraValor(edtDes, percentual);
    atualizaSubtotal();
}

void TfrmFrenteBD::edtVlrAcExit()
{
    VerificavlrAc();
}

// ---- Amounts paid and change ----

void TfrmFrenteBD::edtVlrPago1Enter()
{
    if (marcado(QStringLiteral("chkSegunda_forma_pag"))) return; // two forms: the split stays as typed
    mostraValor(edtVlrPago1, ValorAPagar);
    edtVlrPago1->selectAll();
}

void TfrmFrenteBD::edtVlrPago1Exit()
{
    if (marcado(QStringLiteral("chkSegunda_forma_pag"))) {
        if (const auto segundo = m_venda.completaSegunda(valorDe(edtVlrPago1))) mostraValor(edtVlrPago2, *segundo);
        if (PanelFec->isVisible() && UltimaTecla != 0) foca(edtVlrPago2);
        lblTroco->setText(textoMoeda(Troco));
        return;
    }
    if (m_venda.pagaUmaForma(valorDe(edtVlrPago1)).situacao == vk::frente::SituacaoPagamento::Falta) foca(edtVlrPago1);
    lblTroco->setText(textoMoeda(Troco));
}

void TfrmFrenteBD::edtVlrPago2Exit()
{
    const auto t = m_venda.pagaDuasFormas(valorDe(edtVlrPago1), valorDe(edtVlrPago2));
    if (t.situacao == vk::frente::SituacaoPagamento::Falta) {
        lblTroco->setText(textoMoeda(Troco));
        foca(edtVlrPago1);
        return;
    }
    if (t.situacao == vk::frente::SituacaoPagamento::TrocoMaiorQueForma) {
        MensagemAtencao(QString::fromUtf8(vk::frente::kMsgTrocoMaiorQueForma));
        lblTroco->setText(textoMoeda(Decimal()));
        QLineEdit* limpa = t.limpaSegunda ? edtVlrPago2 : edtVlrPago1;
        mostraValor(limpa, Decimal());
        foca(limpa);
        return;
    }
    lblTroco->setText(textoMoeda(Troco));
}

void TfrmFrenteBD::ajusta_valor_pago_1_2_formas()
{
    if (!marcado(QStringLiteral("chkSegunda_forma_pag"))) return;
    atualizaSubtotal();
    const auto [primeiro, segundo] = m_venda.ajustaFormas(valorDe(edtVlrPago1), valorDe(edtVlrPago2));
    mostraValor(edtVlrPago1, primeiro);
    mostraValor(edtVlrPago2, segundo);
}

// ---- Payment forms ----

bool TfrmFrenteBD::formaPrazo() const
{
    return comboForma->currentText().toUpper() == QLatin1String("VENDA A PRAZO") ||
           (comboForma->currentIndex() == 5 && comboForma->currentText() == comboForma->itemText(5));
}

void TfrmFrenteBD::edtFormaExit()
{
    saiDaForma(comboForma, true);
}

void TfrmFrenteBD::edtForma2Exit()
{
    saiDaForma(comboForma2, false);
}

void TfrmFrenteBD::saiDaForma(QComboBox* box, bool primeira)
{
    if (!PanelFec->isVisible()) return;
    HabilitaCamposCli(true);
    // A chosen item takes its canonical text ("Cheque Cons" is a "Cheque"; "Outros" the other
    // form's name); a typed text stays as typed.
    if (!m_formaDigitada[primeira ? 0 : 1]) {
        const QString canonico = textoCanonicoForma(box, primeira);
        if (canonico != box->currentText()) box->setEditText(canonico);
    }
    if (primeira) {
        CodCartaoForma = (QStringLiteral("0") + SoNumeros(box->currentText().section(QLatin1Char('-'), 0, 0))).left(9).toInt();
        m_venda.pagamento().cartao.nome.clear();
        if (CodCartaoForma > 0 && m_ctx.aplicativo) {
            const vk::frente::Consulta consulta = vk::frente::consultaEmpresaCartao(m_ctx.aplicativo->mainDb, CodCartaoForma);
            vk::db::Query& q = *consulta;
            q.Open();
            if (!q.Eof()) {
                m_venda.pagamento().cartao.tipo = q.FieldByName(QStringLiteral("TIPO_CAR")).AsString();
                m_venda.pagamento().cartao.nome = q.FieldByName(QStringLiteral("NOM_CAR")).AsString().left(15);
            }
        }
    }
    const bool cartaoEmpresa = primeira && CodCartaoForma > 0;
    if (!cartaoEmpresa && !formaReconhecida(box->currentText(), primeira)) {
        MensagemAtencao(QStringLiteral("Forma de pagamento não informada."));
        foca(box);
        return;
    }
    const bool cheques = marcado(QStringLiteral("chkLancaChqPre")) &&
                         (comboForma->currentText().toUpper() == QLatin1String("CHEQUE PRE") ||
                          (comboForma2->isVisible() && comboForma2->currentText().toUpper() == QLatin1String("CHEQUE PRE")));
    btnLancaCheque->setVisible(cheques);
    if (!primeira) return;
    const bool caixaGeral = marcado(QStringLiteral("chkLib_Lanc_Cx_Geral"));
    if (!formaPrazo()) {
        if (caixaGeral) mostraPlanoContas(QStringLiteral("pc_Venda_Vista"));
        if (UltimaTecla == 0) return;
        if (comboForma2->isVisible()) foca(comboForma2);
        else if (edtcartao->isVisible()) foca(edtcartao);
        else foca(edtCod);
        return;
    }
    // The customer of a credit sale comes from the register.
    HabilitaCamposCli(false);
    if (caixaGeral) mostraPlanoContas(QStringLiteral("pc_Rec_Cli"));
    const int controle = configEstacaoPagamento(QStringLiteral("CONTROLE_C")).toInt();
    if ((controle == 1 || controle == 2) && !VendaDePacote && CodClienteSugerido == 0) {
        m_focoDecidido = true;
        btnLockClick(); // a chosen customer is loaded by the customer-code exit it runs
        if (edtCod->text().toInt() <= 0) foca(edtCod);
        return;
    }
    if (UltimaTecla == 0) return;
    foca(comboForma2->isVisible() ? static_cast<QWidget*>(comboForma2) : edtCod);
}

bool TfrmFrenteBD::formaReconhecida(const QString& texto, bool primeira) const
{
    const QString t = texto.trimmed().toUpper();
    static const char* const formas[] = {"DINHEIRO", "CARTAO CREDITO", "CARTAO DEBITO", "CHEQUE", "CHEQUE PRE",
                                         "CHEQUE CONS", "TICKET", "OUTROS"};
    for (const char* f : formas)
        if (t == QLatin1String(f)) return true;
    if (primeira && t == QLatin1String("VENDA A PRAZO")) return true;
    QString outros;
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
    return !outros.isEmpty() && t == outros.toUpper();
}

QString TfrmFrenteBD::configEstacaoPagamento(const QString& coluna) const
{
    return estacao(coluna);
}

void TfrmFrenteBD::HabilitaCamposCli(bool ativar)
{
    insertLog_Tmp(QStringLiteral("HabilitaCamposCli(Ativar:Boolean);"));
    for (QLineEdit* e : {edtCliente, edtend, edtEnd2}) e->setEnabled(ativar);
}

// ---- Other handlers of the panel ----

void TfrmFrenteBD::edtEnd2Exit()
{
    if (UltimaTecla != 13) return;
    if (formaPrazo() && configEstacaoPagamento(QStringLiteral("CONTROLE_C")).toInt() == 1) {
        abreCrediario();
        return;
    }
    if (PanelFec->isVisible()) foca(edtObs1);
}

void TfrmFrenteBD::edtObs2Exit()
{
    if (UltimaTecla != 13) return;
    const QString digitacao = config(QStringLiteral("chkPermiteDigCupom")).trimmed().left(1);
    if (digitacao == QLatin1String("1") || digitacao == QLatin1String("3")) {
        foca(edtNCupom);
        return;
    }
    if (formaPrazo() && configEstacaoPagamento(QStringLiteral("CONTROLE_C")).toInt() == 1) abreCrediario();
}

void TfrmFrenteBD::edtDataDigExit()
{
    if (UltimaTecla != 13) return;
    const QString digitacao = config(QStringLiteral("chkPermiteDigCupom")).trimmed().left(1);
    if ((digitacao == QLatin1String("1") || digitacao == QLatin1String("3")) && formaPrazo() &&
        configEstacaoPagamento(QStringLiteral("CONTROLE_C")).toInt() == 1)
        abreCrediario();
}

void TfrmFrenteBD::edtVendExit()
{
    if (edtVend->currentData().toInt() <= 0) {
        MensagemAtencao(QStringLiteral("Vendedor não informado"));
        foca(edtVend);
    } else if (UltimaTecla == 13) {
        foca(edtAc);
    }
    edtVendedor->setCurrentIndex(edtVend->currentIndex());
}

void TfrmFrenteBD::btnRetClick()
{
    // Every step guarded: "Voltar" always gives the items back.
    try {
        UltimaTecla = 0;
        if (ModoAbertura == QLatin1String("DO_CONTAS")) setResult(QDialog::Rejected);
        m_venda.pagamento().formaEscolhida = comboForma->currentText();
        if (VendaDePacote && !marcado(QStringLiteral("chk_ADD_Item_PCT"))) {
            if (MensagemAtencao(QStringLiteral("Pacote de venda.\r\nDeseja cancelar o cupom ?"))) Sair1Click();
            return;
        }
        PanelCrediario->hide();
        PanelFec->hide();
        mostraStatus(QStringLiteral("Pronto")); // back to the items: the receipt is no longer being closed
        focaMercadorias();
        if (RecebimentoContasTef) encerraCobrancaContas();
    } catch (const std::exception&) {
    }
    // The receivables window gets its answer: the charge was not completed.
    if (ModoAbertura == QLatin1String("DO_CONTAS")) reject();
}

bool TfrmFrenteBD::VerificavlrAc()
{
    if (!m_venda.regraDesconto().liberado) {
        vk::ui::ShowMessage(QStringLiteral("Descoto não permitido!"));
        foca(edtVlrDes);
        return false;
    }
    if (valorDe(edtVlrAc) > TotalFechamento) {
        vk::ui::ShowMessage(QStringLiteral("Valor de acréscimo maior que total!"));
        foca(edtVlrAc);
        return false;
    }
    if (!(ValorAPagar > 0)) {
        vk::ui::ShowMessage(QStringLiteral("Subtotal inválido."));
        return false;
    }
    const Decimal limite = marcado(QStringLiteral("chkinformardadoscli"))
                               ? Decimal::fromString(QStringLiteral("0") + config(QStringLiteral("edtValoracimade")).trimmed().replace(QLatin1Char(','), QLatin1Char('.')))
                                     .value_or(Decimal())
                               : Decimal();
    if (limite > 0 && limite < TotalFechamento) {
        bool ok = true;
        if (edtCliente->text().trimmed().isEmpty()) {
            MensagemAtencao(QStringLiteral("Informe o nome do cliente"));
            if (PanelFec->isVisible()) foca(edtCliente);
            ok = false;
        }
        if (edtCpf->text().trimmed().isEmpty()) {
            MensagemAtencao(QStringLiteral("Informe o CNPJ ou CPF do cliente"));
            foca(edtCpf);
            ok = false;
        }
        if (!ok) return false;
    }
    const auto tipo = vk::frente::tipoPorDigitos(edtCpf->text());
    if (tipo != vk::frente::TipoDocumento::Nenhum &&
        !ValidaCpfCnpj(edtCpf->text(), tipo == vk::frente::TipoDocumento::Cnpj ? QStringLiteral("J") : QStringLiteral("F"), true)) {
        foca(edtCpf);
        return false;
    }
    // The cheques typed for the sale against what the "Cheque Pre" forms pay.
    const bool pre1 = comboForma->currentText().toUpper() == QLatin1String("CHEQUE PRE");
    const bool pre2 = comboForma2->isVisibleTo(PanelFec) && comboForma2->currentText().toUpper() == QLatin1String("CHEQUE PRE");
    if (marcado(QStringLiteral("chkLancaChqPre")) && (pre1 || pre2)) {
        Decimal pago;
        if (pre1) pago += ArredondaCasas(2, valorDe(edtVlrPago1));
        if (pre2) pago += ArredondaCasas(2, valorDe(edtVlrPago2));
        if (Soma_os_cheques() != pago)
            return ConfirmaSimNao(QStringLiteral("Valor dos cheques lancados e diferente do valor pago.\r\nDeseja confirmar ?"));
    }
    return true;
}

void TfrmFrenteBD::sayStatus(const QString& texto)
{
    // The close's step numbers ("16", "17") are progress marks, not words for the cashier: the
    // status line shows only texts.
    bool numero = false;
    texto.trimmed().toInt(&numero);
    if (!numero) {
        lblStatus->setText(texto + QStringLiteral("  "));
        lblStatus->repaint();
    }
    if (aoMarcarProgresso) aoMarcarProgresso(texto);
}

void TfrmFrenteBD::sayStatus2(const QString& texto)
{
    sayStatus(texto);
}

void TfrmFrenteBD::zeraPainelPagamento()
{
    preparaPainel();
    // The last close's progress mark and its status line do not outlive it.
    lblStatus->clear();
    if (status() == QLatin1String("Fechando o cupom fiscal")) mostraStatus(QStringLiteral("Pronto"));
    for (QLineEdit* e : {edtAc, edtVlrAc, edtDes, edtVlrDes, edtFrete, edtVlrPago1, edtVlrPago2, edtcartao, edtCod, edtCliente, edtCpf,
                         edtend, edtEnd2, EDTIE, edtObs1, edtObs2, edtNCupom, edtDataDig, edtPlaca})
        e->clear();
    mostraValor(edtCod, Decimal(), 0);
    for (QLineEdit* e : {edtAc, edtVlrAc, edtDes, edtVlrDes, edtFrete}) mostraValor(e, Decimal());
    for (QLabel* l : {lblTotal, lblsub, lblTroco}) l->setText(textoMoeda(Decimal()));
    lblStatus->clear();
    m_venda.limpaCliente();
    Subtotal = Decimal();
    CodCartaoForma = 0;
    m_formaDigitada[0] = m_formaDigitada[1] = false;
    m_venda.pagamento().cartao.tipo.clear();
    m_venda.pagamento().cartao.nome.clear();
    HabilitaCamposCli(true);
    btnLancaCheque->hide();
    PanelFec->hide();
    // The instalments start from the terms last used at this workstation.
    PanelCrediario->hide();
    mostraValor(edtValorTit, Decimal());
    mostraValor(edtEntrada, Decimal());
    Parcelado->setText(vk::ui::formatNumber(Decimal(), 2, TfrmCadastroPadrao::formatoNumeros()));
    edtPeriodo->setText(QString::number(configEstacaoPagamento(QStringLiteral("PERIODO_MEDIO")).toInt()));
    edtVezes->setText(QString::number(configEstacaoPagamento(QStringLiteral("NRO_PARCELAS")).toInt()));
    mostraValor(edtTaxaJD, Decimal::fromString(configEstacaoPagamento(QStringLiteral("TAXA_JD"))).value_or(Decimal()), 4);
    if (!chkBaixarEstoque->isEnabled()) chkBaixarEstoque->setChecked(true);
    chkBaixarEstoque->setEnabled(true);
    chkPendenteEntrega->setEnabled(true);
    preencheCaixaGeral();
}
