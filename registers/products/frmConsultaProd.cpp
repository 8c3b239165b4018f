/*
 * Answers a typed serial number with the product that carries it, or with a chooser when several
 * do. btnConsultarClick asks vk::consulta for the products, keeps the serial in serialAchado and
 * fills cbProduto, whose item data holds the product code. A single hit and a pick from the list
 * both go through cbProdutoChange to mostraDetalhes, which reads the details for that serial and
 * product. The details depend on serialAchado and not on the edit, because the edit is emptied
 * after a single hit. The details panel and the chooser stay hidden until a search succeeds.
 */
#include "frmConsultaProd.h"

#include "registers/products/rules/ConsultaSerial.h"
#include "registers/common/FigurasFrente.h"
#include "registers/common/frmCadastroPadrao.h"

#include <core/ger_uteis.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An invalid date gives an empty string, so a missing purchase or sale date leaves its label
// blank.
QString textoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valor(const vk::Decimal& v)
{
    return vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros()); // "#,##0.00"
}

QLabel* painelDestaque(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(200, 40);
    QFont f = l->font();
    f.setPointSize(14);
    f.setBold(true);
    l->setFont(f);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

TfrmConsultaProd::TfrmConsultaProd(const Contexto& ctx, QWidget* parent) : QDialog(parent), hoje(QDate::currentDate()), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmConsultaProd"));
    setWindowTitle(QStringLiteral("Consulta de produtos por número serial"));
    resize(760, 560);
    btnVoltar = vk::produto::botaoVoltarFrente(this, QStringLiteral("Fechar Janela"));
    edtSerial = new QLineEdit(this);
    edtSerial->setObjectName(QStringLiteral("edtSerial"));
    edtSerial->setMaxLength(30); // SERIALNUMBER.SERIALNUMBER
    btnConsultar = new QPushButton(QStringLiteral("&Consultar"), this);
    btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    btnConsultar->setIcon(vk::produto::figuraFrente(QStringLiteral("btnOkVermelho.gif")));
    // QDialog makes its push buttons auto-default, which would let Enter click this one;
    // keyPressEvent handles Enter instead.
    btnConsultar->setAutoDefault(false);
    lblProdutoEscolha = new QLabel(QStringLiteral("Produto:"), this);
    cbProduto = new QComboBox(this);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    cbProduto->setMinimumWidth(420);

    pnlDetalhes = new QFrame(this);
    pnlDetalhes->setObjectName(QStringLiteral("pnlDetalhes"));
    pnlDetalhes->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlDetalhes);
    int linha = 0;
    // Adds one caption and value pair and moves linha on, so the order of the calls is the order
    // on screen. The optional titulo hands back the caption label for a caller that changes its
    // text later.
    auto campo = [&](const QString& rotulo, const char* nome, QLabel** titulo = nullptr) {
        auto* r = new QLabel(rotulo, pnlDetalhes);
        auto* v = new QLabel(pnlDetalhes);
        v->setObjectName(QLatin1String(nome));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(r, linha, 0);
        g->addWidget(v, linha++, 1);
        if (titulo)
            *titulo = r;
        return v;
    };
    lblProduto = new QLabel(pnlDetalhes);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    QFont negrito = lblProduto->font();
    negrito.setBold(true);
    lblProduto->setFont(negrito);
    g->addWidget(lblProduto, linha++, 0, 1, 2);
    lblSerial = campo(QStringLiteral("Nº serial:"), "lblSerial");
    lblCodigo = campo(QStringLiteral("Cód. reduzido:"), "lblCodigo");
    lblFornecedor = campo(QStringLiteral("Fornecedor:"), "lblFornecedor");
    lblDataCompra = campo(QStringLiteral("Data compra:"), "lblDataCompra");
    lblValorCompra = campo(QStringLiteral("Valor compra R$:"), "lblValorCompra");
    lblNotaCompra = campo(QStringLiteral("Nº nota fiscal:"), "lblNotaCompra");
    lblCliente = campo(QStringLiteral("Cliente:"), "lblCliente");
    lblVendedor = campo(QStringLiteral("Vendedor:"), "lblVendedor");
    // The caption is kept because mostraDetalhes switches it between coupon and invoice.
    lblDocumento = campo(QStringLiteral("Nº Cupom fiscal:"), "lblDocumento", &lblTituloDocumento);
    lblTituloDocumento->setObjectName(QStringLiteral("lblTituloDocumento"));
    lblDataVenda = campo(QStringLiteral("Data venda:"), "lblDataVenda");
    lblValorVenda = campo(QStringLiteral("Valor de venda R$:"), "lblValorVenda");
    lblVencimentoGarantia = campo(QStringLiteral("Vencimento garantia:"), "lblVencimentoGarantia");
    pnlStatus = painelDestaque(pnlDetalhes, "pnlStatus");
    pnlGarantia = painelDestaque(pnlDetalhes, "pnlGarantia");
    auto* paineis = new QHBoxLayout;
    paineis->addWidget(pnlStatus);
    paineis->addWidget(pnlGarantia);
    paineis->addStretch();
    g->addLayout(paineis, linha++, 0, 1, 2);
    g->setColumnStretch(1, 1);

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(btnVoltar);
    topo->addStretch();
    v->addLayout(topo);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Nº serial:"), this));
    busca->addWidget(edtSerial, 1);
    busca->addWidget(btnConsultar);
    v->addLayout(busca);
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(lblProdutoEscolha);
    escolha->addWidget(cbProduto, 1);
    v->addLayout(escolha);
    v->addWidget(pnlDetalhes);
    v->addStretch();
    pnlDetalhes->hide();
    lblProdutoEscolha->hide();
    cbProduto->hide();

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnConsultar, &QPushButton::clicked, this, &TfrmConsultaProd::btnConsultarClick);
    // activated fires for the user's choice only, not for setCurrentIndex, so btnConsultarClick
    // calls cbProdutoChange itself after filling the list.
    connect(cbProduto, &QComboBox::activated, this, &TfrmConsultaProd::cbProdutoChange);
}

void TfrmConsultaProd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    edtSerial->setFocus();
}

// Enter in the serial edit runs the search and stops here, so it never reaches QDialog's default
// button handling. A blank edit swallows the key without searching.
void TfrmConsultaProd::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edtSerial) {
        if (!edtSerial->text().trimmed().isEmpty())
            btnConsultarClick();
        return;
    }
    QDialog::keyPressEvent(e); // Esc closes
}

// Accept and reject both end here, so the old details are hidden whichever way the window closes,
// and showing it again does not start with them.
void TfrmConsultaProd::done(int r)
{
    pnlDetalhes->hide();
    lblProdutoEscolha->hide();
    cbProduto->hide();
    QDialog::done(r);
}

// Empties the values but leaves lblTituloDocumento alone: it is a caption, and mostraDetalhes sets
// it again with each serial found.
void TfrmConsultaProd::limpaDetalhes()
{
    for (QLabel* l : {lblProduto, lblSerial, lblCodigo, lblFornecedor, lblDataCompra, lblValorCompra, lblNotaCompra, lblCliente,
                      lblVendedor, lblDocumento, lblDataVenda, lblValorVenda, lblVencimentoGarantia, pnlStatus, pnlGarantia})
        l->clear();
}

void TfrmConsultaProd::btnConsultarClick()
{
    pnlStatus->clear();
    pnlGarantia->clear();
    // Forgotten before the search, so that after a miss cbProdutoChange has no serial to work with
    // and returns at once.
    serialAchado.clear();
    quantidadeProdutos = 0;
    const QString serial = edtSerial->text().trimmed();
    if (serial.isEmpty())
        return;
    const QList<vk::consulta::ProdutoSerial> produtos = vk::consulta::produtosDoSerial(m_ctx, serial);
    if (produtos.isEmpty()) {
        pnlDetalhes->hide();
        lblProdutoEscolha->hide();
        cbProduto->hide();
        m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Número não encontrado! Por favor verifique."), QStringLiteral("Atenção."), 3);
        return;
    }
    serialAchado = serial;
    quantidadeProdutos = int(produtos.size());
    // Each entry keeps its product's code: two products of one name stay apart.
    cbProduto->clear();
    for (const auto& p : produtos)
        cbProduto->addItem(p.nome, p.codigo);
    // The chooser is shown from two products up. With one product the hidden list is still filled,
    // because cbProdutoChange takes the product code from it.
    lblProdutoEscolha->setVisible(quantidadeProdutos > 1);
    cbProduto->setVisible(quantidadeProdutos > 1);
    cbProduto->setCurrentIndex(0);
    cbProdutoChange(0);
    // After a single hit the edit is ready for the next serial. With several products the typed
    // serial stays and the focus goes to the chooser.
    if (quantidadeProdutos < 2) {
        edtSerial->clear();
        edtSerial->setFocus();
    } else {
        cbProduto->setFocus();
    }
}

// Ignores an index outside the list and a call made while no serial has been found.
void TfrmConsultaProd::cbProdutoChange(int indice)
{
    if (indice < 0 || indice >= cbProduto->count() || serialAchado.isEmpty())
        return;
    mostraDetalhes(cbProduto->itemData(indice).toInt());
}

// Reads the details of serialAchado for one product, measuring the warranty against hoje. The
// labels are emptied first, so whatever is not set below shows blank and not the previous
// product's value.
void TfrmConsultaProd::mostraDetalhes(int produto)
{
    pnlDetalhes->show();
    limpaDetalhes();
    const vk::consulta::DetalhesSerial d = vk::consulta::detalhesSerial(m_ctx, serialAchado, produto, hoje);
    // Name and code are set before the achou test, so they appear even when no details come back
    // for the serial.
    lblProduto->setText(d.produto);
    lblCodigo->setText(QString::number(d.codigo));
    if (!d.achou)
        return;
    lblSerial->setText(d.serial);
    lblCliente->setText(d.cliente);
    lblFornecedor->setText(d.fornecedor);
    lblVendedor->setText(d.vendedor);
    pnlStatus->setText(d.emEstoque ? QStringLiteral("Estoque") : QStringLiteral("Vendido"));
    // Warranty end and warranty status depend on a valid sale date; without one, both stay blank
    // from limpaDetalhes.
    if (d.dataVenda.isValid()) {
        lblDataVenda->setText(textoData(d.dataVenda));
        lblVencimentoGarantia->setText(textoData(d.fimGarantia));
        pnlGarantia->setText(d.foraGarantia ? QStringLiteral("Fora da garantia") : QStringLiteral("Garantia"));
    }
    lblDataCompra->setText(textoData(d.dataCompra));
    lblValorCompra->setText(valor(d.valorCompra));
    lblNotaCompra->setText(QString::number(d.notaCompra));
    lblTituloDocumento->setText(d.vendaPorNota ? QStringLiteral("Nº Nota fiscal:") : QStringLiteral("Nº Cupom fiscal:"));
    lblDocumento->setText(QString::number(d.documentoVenda));
    lblValorVenda->setText(valor(d.valorVenda));
}
