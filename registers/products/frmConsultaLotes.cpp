#include "frmConsultaLotes.h"

#include "registers/products/rules/ConsultaLotes.h"
#include "registers/common/FigurasFrente.h"
#include "registers/common/frmCadastroPadrao.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* valor(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

QString titulo(QWidget* pai, QVBoxLayout* v, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    v->addWidget(l);
    return texto;
}

} // namespace

TfrmConsultaLotes::TfrmConsultaLotes(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmConsultaLotes"));
    setWindowTitle(QStringLiteral("Consulta de lotes de produtos"));
    resize(1000, 600);
    TdtmAplicativo& api = m_ctx.modAplicativo();
    qryLotes = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    vk::consulta::criaTabelaVendas(tblVendas);
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();

    btnVoltar = vk::produto::botaoVoltarFrente(this, QStringLiteral("Fechar a Janela"));

    // The search tabs.
    pgcBusca = new QTabWidget(this);
    pgcBusca->setObjectName(QStringLiteral("pgcBusca"));
    auto* tabLotes = new QWidget;
    auto* fl = new QGridLayout(tabLotes);
    edtLote = new QLineEdit(tabLotes);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    edtLote->setMaxLength(20); // LOTES_COMPRA.NRO_LOTE
    btnConsultarLote = botao(tabLotes, "btnConsultarLote", QStringLiteral("Consultar"));
    fl->addWidget(new QLabel(QStringLiteral("Lotes:"), tabLotes), 0, 0);
    fl->addWidget(edtLote, 0, 1);
    fl->addWidget(btnConsultarLote, 0, 2);
    fl->setColumnStretch(3, 1);
    fl->setRowStretch(1, 1);
    auto* tabProdutos = new QWidget;
    auto* fp = new QGridLayout(tabProdutos);
    edtBarras = new QLineEdit(tabProdutos);
    edtBarras->setObjectName(QStringLiteral("edtBarras"));
    edtCodigo = new QLineEdit(tabProdutos);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtCodigo));
    edtNome = new QLineEdit(tabProdutos);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    btnConsultarProduto = botao(tabProdutos, "btnConsultarProduto", QStringLiteral("Consultar"));
    fp->addWidget(new QLabel(QStringLiteral("Código de barras"), tabProdutos), 0, 0);
    fp->addWidget(edtBarras, 0, 1);
    fp->addWidget(new QLabel(QStringLiteral("Código reduzido"), tabProdutos), 1, 0);
    fp->addWidget(edtCodigo, 1, 1);
    fp->addWidget(new QLabel(QStringLiteral("Nome"), tabProdutos), 2, 0);
    fp->addWidget(edtNome, 2, 1);
    fp->addWidget(btnConsultarProduto, 3, 1, Qt::AlignLeft);
    fp->setColumnStretch(2, 1);
    fp->setRowStretch(4, 1);
    pgcBusca->addTab(tabLotes, QStringLiteral("Lotes"));
    pgcBusca->addTab(tabProdutos, QStringLiteral("Produtos"));

    // The lots panel.
    pnlLotes = new QFrame(this);
    pnlLotes->setObjectName(QStringLiteral("pnlLotes"));
    auto* vl = new QVBoxLayout(pnlLotes);
    titulo(pnlLotes, vl, QStringLiteral("Lançamentos de compra"));
    auto* dl = new QFormLayout;
    lblBarras = valor(pnlLotes, "lblBarras");
    lblGenerico = valor(pnlLotes, "lblGenerico");
    lblApresentacao = valor(pnlLotes, "lblApresentacao");
    lblRegistro = valor(pnlLotes, "lblRegistro");
    dl->addRow(QStringLiteral("Código de barras:"), lblBarras);
    dl->addRow(QStringLiteral("Nome genérico:"), lblGenerico);
    dl->addRow(QStringLiteral("Apresentação da quantidade:"), lblApresentacao);
    dl->addRow(QStringLiteral("Número do registro:"), lblRegistro);
    vl->addLayout(dl);
    gridLotes = new vk::ui::DataGrid(pnlLotes);
    gridLotes->setObjectName(QStringLiteral("gridLotes"));
    gridLotes->setDataSet(qryLotes.get());
    gridLotes->setGridColumns({{QStringLiteral("Lote"), QStringLiteral("NRO_LOTE"), 110, true, {}},
                               {QStringLiteral("Código"), QStringLiteral("COD_MER"), 70, true, {}},
                               {QStringLiteral("Produto"), QStringLiteral("NOM_MER"), 260, true, {}},
                               {QStringLiteral("Compra"), QStringLiteral("DATA_COMPRA"), 85, true, {}},
                               {QStringLiteral("Fabricação"), QStringLiteral("DATA_FAB"), 85, true, {}},
                               {QStringLiteral("Validade"), QStringLiteral("DATA_VAL"), 85, true, {}},
                               {QStringLiteral("Quantidade lote"), QStringLiteral("QTD_LOTE"), 105, true, {}},
                               {QStringLiteral("Disponível"), QStringLiteral("QTD_DISP"), 90, true, {}},
                               {QStringLiteral("Nota"), QStringLiteral("NRO_NOTA"), 70, true, {}}});
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLotes->dataSetModel().setNumberFormat(formato);
    vl->addWidget(gridLotes, 1);
    auto* bl = new QHBoxLayout;
    btnConsultarVendas = botao(pnlLotes, "btnConsultarVendas", QStringLiteral("Consultar vendas >>>"));
    btnRetornarLotes = botao(pnlLotes, "btnRetornarLotes", QStringLiteral("<<< Retornar"));
    bl->addWidget(btnRetornarLotes);
    bl->addStretch();
    bl->addWidget(btnConsultarVendas);
    vl->addLayout(bl);

    // The sales panel.
    pnlVendas = new QFrame(this);
    pnlVendas->setObjectName(QStringLiteral("pnlVendas"));
    auto* vv = new QVBoxLayout(pnlVendas);
    titulo(pnlVendas, vv, QStringLiteral("Lançamentos de venda"));
    auto* dv = new QGridLayout;
    int n = 0;
    auto campo = [&](const QString& rotulo, const char* nome) {
        QLabel* v = valor(pnlVendas, nome);
        dv->addWidget(new QLabel(rotulo, pnlVendas), n / 2, (n % 2) * 2);
        dv->addWidget(v, n / 2, (n % 2) * 2 + 1);
        ++n;
        return v;
    };
    lblVendaLote = campo(QStringLiteral("Lote:"), "lblVendaLote");
    lblVendaProduto = campo(QStringLiteral("Produto:"), "lblVendaProduto");
    lblVendaQuantidade = campo(QStringLiteral("Quantidade:"), "lblVendaQuantidade");
    lblVendaCompra = campo(QStringLiteral("Compra:"), "lblVendaCompra");
    lblVendaFabricacao = campo(QStringLiteral("Fabricação:"), "lblVendaFabricacao");
    lblVendaValidade = campo(QStringLiteral("Validade:"), "lblVendaValidade");
    lblVendaGenerico = campo(QStringLiteral("Nome genérico:"), "lblVendaGenerico");
    lblVendaBarras = campo(QStringLiteral("Código de barras:"), "lblVendaBarras");
    lblVendaRegistro = campo(QStringLiteral("Número do registro:"), "lblVendaRegistro");
    lblVendaApresentacao = campo(QStringLiteral("Apresentação quantidade:"), "lblVendaApresentacao");
    dv->setColumnStretch(1, 1);
    dv->setColumnStretch(3, 1);
    vv->addLayout(dv);
    gridVendas = new vk::ui::DataGrid(pnlVendas);
    gridVendas->setObjectName(QStringLiteral("gridVendas"));
    gridVendas->setDataSet(&tblVendas);
    gridVendas->setGridColumns({{QStringLiteral("Venda"), QStringLiteral("NRO_VEN"), 80, true, {}},
                                {QStringLiteral("Nota"), QStringLiteral("NRO_NOTA"), 80, true, {}},
                                {QStringLiteral("Cliente"), QStringLiteral("COD_CLI"), 70, true, {}},
                                {QString(), QStringLiteral("NOME_CLI"), 300, true, {}},
                                {QStringLiteral("Emissão"), QStringLiteral("DATA_EMI"), 90, true, {}},
                                {QStringLiteral("Quantidade"), QStringLiteral("QTD_LOTE"), 100, true, {}},
                                {QStringLiteral("Unitário"), QStringLiteral("VLR_UNI"), 100, true, {}}});
    gridVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridVendas->dataSetModel().setNumberFormat(formato, {{QStringLiteral("VLR_UNI"), 2}});
    vv->addWidget(gridVendas, 1);
    btnRetornarVendas = botao(pnlVendas, "btnRetornarVendas", QStringLiteral("<<< Retornar"));
    vv->addWidget(btnRetornarVendas, 0, Qt::AlignLeft);

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(btnVoltar);
    topo->addStretch();
    v->addLayout(topo);
    v->addWidget(pgcBusca, 1);
    v->addWidget(pnlLotes, 1);
    v->addWidget(pnlVendas, 1);
    mostraVisao(0);

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnConsultarLote, &QPushButton::clicked, this, &TfrmConsultaLotes::btnConsultarLoteClick);
    connect(btnConsultarProduto, &QPushButton::clicked, this, &TfrmConsultaLotes::btnConsultarProdutoClick);
    connect(btnConsultarVendas, &QPushButton::clicked, this, &TfrmConsultaLotes::btnConsultarVendasClick);
    connect(btnRetornarLotes, &QPushButton::clicked, this, &TfrmConsultaLotes::btnRetornarLotesClick);
    connect(btnRetornarVendas, &QPushButton::clicked, this, &TfrmConsultaLotes::btnRetornarVendasClick);
    connect(edtLote, &QLineEdit::returnPressed, this, &TfrmConsultaLotes::btnConsultarLoteClick);
    connect(&gridLotes->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { mostraLoteAtual(); });
    connect(pgcBusca, &QTabWidget::currentChanged, this, [this] { mostraVisao(0); });
}

TfrmConsultaLotes::~TfrmConsultaLotes()
{
    qryLotes->Close();
}

void TfrmConsultaLotes::mostraVisao(int visao)
{
    m_visao = visao;
    pgcBusca->setVisible(visao == 0);
    pnlLotes->setVisible(visao == 1);
    pnlVendas->setVisible(visao == 2);
    for (QLineEdit* e : {edtBarras, edtCodigo, edtNome})
        e->clear();
}

QString TfrmConsultaLotes::campoLote(const char* campo) const
{
    const int r = gridLotes->dataSetModel().currentRow();
    if (r < 0 || r >= gridLotes->dataSetModel().rowCount())
        return QString();
    const QVariant v = gridLotes->dataSetModel().value(r, QLatin1String(campo));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.canConvert<vk::Decimal>() && QByteArray(campo).startsWith("QTD"))
        return vk::ui::formatNumber(v.value<vk::Decimal>(), -1, TfrmCadastroPadrao::formatoNumeros());
    return v.toString().trimmed();
}

void TfrmConsultaLotes::mostraLoteAtual()
{
    lblBarras->setText(campoLote("COD_BAR"));
    lblGenerico->setText(campoLote("APE_CUP"));
    lblApresentacao->setText(campoLote("APLICACAO"));
    lblRegistro->setText(campoLote("REF_MER"));
}

void TfrmConsultaLotes::abreLotes(const QString& lote, const QString& barras, const QString& nome, int codigo, const QString& naoAchou)
{
    vk::consulta::abreLotes(*qryLotes, {lote, barras, nome, codigo});
    gridLotes->refresh();
    if (qryLotes->IsEmpty()) {
        m_ctx.dialogosEmUso()->Confirma(naoAchou, QStringLiteral("Mensagem"), 3);
        return;
    }
    gridLotes->setCurrentRecordRow(0);
    mostraLoteAtual();
    mostraVisao(1);
    gridLotes->setFocus();
}

void TfrmConsultaLotes::btnConsultarLoteClick()
{
    abreLotes(edtLote->text(), {}, {}, 0, QStringLiteral("Lote não encontrado!"));
}

void TfrmConsultaLotes::btnConsultarProdutoClick()
{
    abreLotes({}, edtBarras->text(), edtNome->text(), edtCodigo->text().toInt(), QStringLiteral("Produto não encontrado!"));
}

void TfrmConsultaLotes::btnConsultarVendasClick()
{
    const QString lote = campoLote("NRO_LOTE");
    const int produto = campoLote("COD_MER").toInt();
    if (lote.isEmpty() && produto == 0)
        return;
    const int r = gridLotes->dataSetModel().currentRow();
    const QString loteExato = gridLotes->dataSetModel().value(r, QStringLiteral("NRO_LOTE")).toString();
    if (vk::consulta::carregaVendas(m_ctx, tblVendas, loteExato, produto) == 0) {
        m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Não há Notas!"), QStringLiteral("Mensagem"), 3);
        return;
    }
    gridVendas->refresh();
    lblVendaLote->setText(lote);
    lblVendaProduto->setText(campoLote("NOM_MER"));
    lblVendaQuantidade->setText(campoLote("QTD_LOTE"));
    lblVendaCompra->setText(campoLote("DATA_COMPRA"));
    lblVendaFabricacao->setText(campoLote("DATA_FAB"));
    lblVendaValidade->setText(campoLote("DATA_VAL"));
    lblVendaGenerico->setText(campoLote("APE_CUP"));
    lblVendaBarras->setText(campoLote("COD_BAR"));
    lblVendaRegistro->setText(campoLote("REF_MER"));
    lblVendaApresentacao->setText(campoLote("APLICACAO"));
    mostraVisao(2);
}

void TfrmConsultaLotes::btnRetornarLotesClick()
{
    mostraVisao(0);
}

void TfrmConsultaLotes::btnRetornarVendasClick()
{
    mostraVisao(1);
}
