// The counter's payment panel: its widgets, the totals, surcharge and discount, the amounts paid
// in one or two forms, the change, the payment forms and the checks before a close.
#include "frmFrenteBD.h"

#include <products/frmCadastroPadrao.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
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
    PanelFec = new QFrame(this);
    PanelFec->setObjectName(QStringLiteral("PanelFec"));
    PanelFec->setFrameShape(QFrame::Box);
    PanelFec->setAutoFillBackground(true);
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

    auto* colunas = new QHBoxLayout;
    raiz->addLayout(colunas, 1);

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
    comboForma->setInsertPolicy(QComboBox::NoInsert);
    comboForma2->setInsertPolicy(QComboBox::NoInsert);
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
    raiz->addLayout(rodape);

    criaPainelCrediario();
    PanelFec->hide();
}

void TfrmFrenteBD::criaPainelCrediario()
{
    // The instalments of a credit sale, laid over the payment panel.
    PanelCrediario = new QFrame(PanelFec);
    PanelCrediario->setObjectName(QStringLiteral("PanelCrediario"));
    PanelCrediario->setFrameShape(QFrame::Box);
    PanelCrediario->setAutoFillBackground(true);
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
    // Over the item area, from left 338 to the window's edges; a narrow window moves it left
    // so that every field stays reachable.
    const int topo = m_menu ? m_menu->geometry().bottom() + 1 : 0;
    const int largura = qMax(PanelFec->minimumSizeHint().width(), 640);
    const int esquerda = qMax(0, qMin(338, width() - largura));
    PanelFec->setGeometry(esquerda, topo, width() - esquerda, height() - topo);
    // The instalments cover the payment panel (the form's place for them is -5, -4 of it).
    if (PanelCrediario) PanelCrediario->setGeometry(PanelFec->rect());
}

void TfrmFrenteBD::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    posicionaPainelPagamento();
}
