/*
 * Takes a package's items by keyboard and collects them in the in-memory set tblItensPacote. Focus
 * on a product field opens a row, a search fills it from the product found, and quantity, price
 * and serial number are checked as Enter or Tab leaves them. ImprimeMercadoria then posts the row,
 * writes it to the receipt panel and adds it to the running totals, which a cancelled item is
 * taken from again. At most one row is open at a time, and editando() guards the steps that write
 * to it. UltimaTecla, ConsultaPreco and the text of lblpreco are state that several of these steps
 * share.
 */
#include "EntradaItensPacote.h"

#include "frm_pdv_CancelaItem.h"

#include <sales/orders/rules/ConsultasPedido.h>
#include <sales/orders/rules/RegrasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/PainelCupom.h>
#include <core/ger_uteis.h>
#include <platform/ui/Align.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <pos/counter/RegrasFrente.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vk::Decimal;
using FT = vk::db::FieldType;

namespace {

// The product look-up's columns, with the photo the price step shows.
const char* const kColunas = "Qtd_Est,Qtd_Min,Cod_Red,Cod_bar,Vlr_Ven,Vlr_Ven_2,Vlr_ven_3,Nom_Mer,Ape_cup,Uni_mer,icm_prog,PRO_ATIVO,Foto_Produto";

// A null or unreadable value counts as 0, so the price and stock arithmetic below needs no test of
// its own for empty columns.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }

QLineEdit* campoTexto(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

// Builds the row set first, because the grid binds to it, then the widgets, and sets price level 1
// last, once lblpreco exists. The dialog owns the widgets through their parents; tblItensPacote
// and the totals are members that live as long as it does.
TEntradaItensPacote::TEntradaItensPacote(const Contexto& ctx, const Parametros& p, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_p(p)
{
    const struct {
        const char* nome;
        FT tipo;
        int tamanho, escala;
    } campos[] = {{"Control", FT::Integer, 0, 0},   {"Nro_Pacote", FT::Integer, 0, 0}, {"Ape_Mer", FT::String, 30, 0},
                  {"Nro_Item", FT::Integer, 0, 0},  {"cod_MEr", FT::Integer, 0, 0},    {"cod_cli", FT::Integer, 0, 0},
                  {"cod_ven", FT::Integer, 0, 0},   {"qtd_ven", FT::Numeric, 0, 3},    {"vlr_uni", FT::Numeric, 0, 3},
                  {"sub_tot", FT::Numeric, 0, 2},   {"aliquota", FT::String, 2, 0},    {"serialnumber", FT::String, 30, 0},
                  {"F6", FT::Boolean, 0, 0},        {"nro_Tab", FT::Integer, 0, 0},    {"uni_mer", FT::String, 5, 0},
                  {"grade", FT::String, 30, 0},     {"NOM_MER", FT::String, 50, 0},    {"vlr_uni_orig", FT::Numeric, 0, 3},
                  {"pro_ativo", FT::String, 1, 0},  {"ID_GRADE", FT::Integer, 0, 0},   {"vlr_min", FT::Numeric, 0, 3},
                  {"cod_bar", FT::String, 30, 0},   {"integrador", FT::Integer, 0, 0}};
    // The sizes given here are the limits LoadDadosMercadoria cuts its texts to with left(), such
    // as 30 for cod_bar and 5 for uni_mer. Change a size in both places.
    for (const auto& c : campos) tblItensPacote.addField(QLatin1String(c.nome), c.tipo, c.tamanho, c.escala);
    tblItensPacote.CreateDataSet();
    tblItensPacote.Open();
    // Unit prices take two decimals when the setting is "2" or empty, and three for any other
    // text. The value governs how edtUnitario is shown and how a typed price is rounded.
    m_decimaisVenda = ajuste("edtMerDecVenda").trimmed() == QLatin1String("2") || ajuste("edtMerDecVenda").trimmed().isEmpty() ? 2 : 3;

    layoutExterno = new QHBoxLayout(this);
    layoutExterno->setContentsMargins(0, 0, 0, 0);
    auto* v = new QVBoxLayout;
    v->setContentsMargins(9, 9, 9, 9);
    layoutExterno->addLayout(v, 1);
    // The tool bar: leave, shortcuts, salesperson, customer discount, price level.
    auto* topo = new QHBoxLayout;
    // Without focus a click on a button leaves the cursor in the field being typed, and without
    // autoDefault the dialog does not press the button when Enter ends a field.
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    };
    botao(btnVoltar, "btnVoltar", QStringLiteral("Voltar"));
    botao(btnAtalhos, "btnAtalhos", QStringLiteral("Atalhos"));
    btnAtalhos->setToolTip(QStringLiteral("Teclas de atalho usadas no sistema."));
    topo->addWidget(btnVoltar);
    topo->addWidget(btnAtalhos);
    topo->addWidget(new QLabel(QStringLiteral("Vendedor"), this));
    edtVendedor = new QComboBox(this);
    edtVendedor->setObjectName(QStringLiteral("edtVendedor"));
    edtVendedor->setMinimumWidth(260);
    topo->addWidget(edtVendedor);
    botao(btnBuscaVendedor, "btnBuscaVendedor", QStringLiteral("Localizar vendedor"));
    botao(btnDescontoCliente, "btnDescontoCliente", QStringLiteral("Localizar desconto do cliente"));
    topo->addWidget(btnBuscaVendedor);
    topo->addWidget(btnDescontoCliente);
    topo->addStretch();
    lblpreco = new QLabel(this);
    lblpreco->setObjectName(QStringLiteral("lblpreco"));
    topo->addWidget(lblpreco);
    v->addLayout(topo);
    lblDesconto = new QLabel(this);
    lblDesconto->setObjectName(QStringLiteral("lblDesconto"));
    v->addWidget(lblDesconto);

    // The item panel.
    panTexto = new QWidget(this);
    panTexto->setObjectName(QStringLiteral("panTexto"));
    auto* g = new QGridLayout(panTexto);
    g->setContentsMargins(0, 0, 0, 0);
    edtMercadorias = campoTexto(panTexto, "edtMercadorias");
    edtReferencia = campoTexto(panTexto, "edtReferencia");
    edtReduzido = campoTexto(panTexto, "edtReduzido");
    edtQuantidade = campoTexto(panTexto, "edtQuantidade");
    edtUnitario = campoTexto(panTexto, "edtUnitario");
    edtSerial = campoTexto(panTexto, "edtSerial");
    for (QLineEdit* e : {edtQuantidade, edtUnitario}) e->setAlignment(Qt::AlignRight);
    const char* const rotulos[] = {"Código de barras / Nome", "Referência", "Código", "Quantidade", "Valor unitário"};
    QLineEdit* const edits[] = {edtMercadorias, edtReferencia, edtReduzido, edtQuantidade, edtUnitario};
    const int larguras[] = {4, 2, 1, 1, 1};
    int coluna = 0;
    // The widths 4, 2, 1, 1, 1 put the five fields at grid columns 0, 4, 6, 7 and 8, nine columns
    // in all. The serial number row below is laid out on the same nine: label 0 to 1, field 2 to
    // 6, F6 mark 7 to 8.
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(rotulos[i]), panTexto);
        l->setBuddy(edits[i]);
        g->addWidget(l, 0, coluna, 1, larguras[i]);
        g->addWidget(edits[i], 1, coluna, 1, larguras[i]);
        coluna += larguras[i];
    }
    lblSerial = new QLabel(QStringLiteral("Número de série da mercadoria"), panTexto);
    lblSerial->setBuddy(edtSerial);
    g->addWidget(lblSerial, 2, 0, 1, 2);
    g->addWidget(edtSerial, 2, 2, 1, 5);
    lblF6 = new QLabel(QStringLiteral("F6 - ATIVO"), panTexto);
    lblF6->setObjectName(QStringLiteral("lblF6"));
    lblF6->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblF6->hide();
    g->addWidget(lblF6, 2, 7, 1, 2);
    v->addWidget(panTexto);
    panPreco = new QWidget(this);
    panPreco->setObjectName(QStringLiteral("panPreco"));
    auto* hp = new QHBoxLayout(panPreco);
    lblPrecoMercadoria = new QLabel(QStringLiteral("Mercadoria "), panPreco);
    lblPrecoValor = new QLabel(QStringLiteral("0.00"), panPreco);
    QFont fp = lblPrecoValor->font();
    fp.setPointSize(fp.pointSize() + 8);
    fp.setBold(true);
    lblPrecoMercadoria->setFont(fp);
    lblPrecoValor->setFont(fp);
    hp->addWidget(lblPrecoMercadoria, 1);
    hp->addWidget(lblPrecoValor);
    panPreco->hide();
    v->addWidget(panPreco);

    // The receipt panel laid over the item grid, the photo beside it, the totals below.
    auto* meio = new QHBoxLayout;
    gridItens = new vk::ui::DataGrid(this);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    // The grid stays bound to the set although it is hidden; what the user reads instead are the
    // lines that painel() writes to memoPainel.
    gridItens->setDataSet(&tblItensPacote);
    gridItens->hide();
    memoPainel = new QPlainTextEdit(this);
    memoPainel->setObjectName(QStringLiteral("memoPainel"));
    memoPainel->setFocusPolicy(Qt::NoFocus);
    QFont fm(QStringLiteral("Courier New"));
    fm.setStyleHint(QFont::Monospace);
    fm.setPointSize(10);
    memoPainel->setFont(fm);
    meio->addWidget(memoPainel, 3);
    // The receipt's background of the shop's trade, when its picture is installed.
    static const char* const kFundos[] = {"cf_Padrao.jpg", "cf_agropecuaria.jpg", "cf_calcados.jpg", "cf_Construcao.jpg",
                                          "cf_Mecanica.jpg", "cf_Moveis.jpg", "cf_farmacia.jpg", "cf_mercado.jpg"};
    // The first two characters of the setting choose the picture: "03" gives index 3,
    // cf_Construcao.jpg. Text that is no number gives 0, the standard picture, and a number above
    // 7 is held at 7, so the index stays inside the array.
    const QString fundo = QDir(vk::os::programFolder() + QStringLiteral("/ImagensFrente"))
                              .filePath(QLatin1String(kFundos[qBound(0, ajuste("ComboImagens").left(2).toInt(), 7)]));
    if (QFileInfo::exists(fundo)) memoPainel->setStyleSheet(QStringLiteral("QPlainTextEdit { background-image: url(%1); }").arg(fundo));
    lblFoto = new QLabel(this);
    lblFoto->setObjectName(QStringLiteral("lblFoto"));
    lblFoto->setFixedWidth(220);
    lblFoto->setAlignment(Qt::AlignCenter);
    meio->addWidget(lblFoto);
    v->addLayout(meio, 1);
    auto* rodape = new QHBoxLayout;
    lblNumeroItens = new QLabel(this);
    lblQuantidades = new QLabel(this);
    memoTotal = new QLabel(this);
    memoTotal->setObjectName(QStringLiteral("memoTotal"));
    QFont ft = memoTotal->font();
    ft.setPointSize(ft.pointSize() + 10);
    ft.setBold(true);
    memoTotal->setFont(ft);
    rodape->addWidget(lblNumeroItens);
    rodape->addWidget(lblQuantidades);
    rodape->addStretch();
    rodape->addWidget(memoTotal);
    v->addLayout(rodape);

    menuAtalhos = new QMenu(this);
    // The key names are only part of the menu text, not shortcuts of the actions. keyPressEvent
    // maps the keys, so a changed key must be changed in both places and in the codes of
    // acessoRapido.
    const auto item = [&](const char* texto, auto metodo) { return menuAtalhos->addAction(QString::fromUtf8(texto), this, metodo); };
    item("F3 Consultar cliente", &TEntradaItensPacote::Consultarcliente1Click);
    item("F4 Fechar pagamento", &TEntradaItensPacote::Fecharpagamento1Click);
    item("F5 Cancelar item", &TEntradaItensPacote::Cancelaritem1Click);
    item("F6 Ativo/Desativo F6", &TEntradaItensPacote::AtivoDesativoF61Click);
    item("F7 Consultar produtos", &TEntradaItensPacote::Consultarprodutos1Click);
    item("F8 Multiplicar quantidade", &TEntradaItensPacote::Multiplicarquantidade1Click);
    item("F10 Sair", &TEntradaItensPacote::Sair2Click);
    menuAtalhos->addSeparator();
    // The index is captured by value, so each action keeps its own level: 0, 1, 2 become levels 1,
    // 2, 3.
    for (int i = 0; i < 3; ++i) acaoNivel[i] = menuAtalhos->addAction(nomeNivel(i + 1), this, [this, i] { NivelPreco(i + 1); });

    // Only widgets in this list have their keys handled by eventFilter. A new entry field left out
    // would neither open a row nor react to Enter and Tab as the others do.
    for (QWidget* w : {static_cast<QWidget*>(edtMercadorias), static_cast<QWidget*>(edtReferencia), static_cast<QWidget*>(edtReduzido),
                       static_cast<QWidget*>(edtQuantidade), static_cast<QWidget*>(edtUnitario), static_cast<QWidget*>(edtSerial),
                       static_cast<QWidget*>(edtVendedor)})
        w->installEventFilter(this);
    // The visibility of edtSerial is also the switch for the serial number step:
    // nao_entrou_nos_gets and eventFilter stop at the field only while it is visible.
    const bool serial = marcado("chkSerial");
    lblSerial->setVisible(serial);
    edtSerial->setVisible(serial);
    connect(btnVoltar, &QPushButton::clicked, this, &TEntradaItensPacote::Sair2Click);
    connect(btnAtalhos, &QPushButton::clicked, this, [this] { menuAtalhos->popup(btnAtalhos->mapToGlobal(QPoint(185, 65))); });
    connect(btnBuscaVendedor, &QPushButton::clicked, this, &TEntradaItensPacote::btnBuscaVendedorClick);
    connect(btnDescontoCliente, &QPushButton::clicked, this, &TEntradaItensPacote::btnDescontoClienteClick);
    if (m_ctx.aplicativo)
        for (const auto& [codigo, nome] : vk::pedido::vendedores(*m_ctx.aplicativo)) edtVendedor->addItem(nome, codigo);
    // PegaPreco takes the price level from the first character of lblpreco, so the label needs a
    // level before the first product is looked up.
    NivelPreco(1);
}

// Builds the quick access panel once: a second call returns the one already there, and without the
// dialogs object or a panel from it the result is null. The click handler keeps the pointer u, so
// that object must live as long as the panel can be clicked.
QFrame* TEntradaItensPacote::montaAcessoRapido(const QString& chave)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u || pnlAcessoRapido)
        return pnlAcessoRapido;
    pnlAcessoRapido = u->CriarMenuRapido(this, chave);
    if (!pnlAcessoRapido)
        return nullptr;
    // The panel takes its place in the form's layout, not the docking of the shared dress.
    vk::ui::setAlign(pnlAcessoRapido, vk::ui::Align::None);
    pnlAcessoRapido->setFixedWidth(pnlAcessoRapido->width());
    layoutExterno->insertWidget(0, pnlAcessoRapido);
    auto* tree = pnlAcessoRapido->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    if (!tree)
        return pnlAcessoRapido;
    u->nomes_valor_de_venda(QStringLiteral("Buscar_nomes"), QString(), nullptr);
    u->nomes_valor_de_venda(QStringLiteral("Ajusta_nomes_venda_no_menu"), QString(), tree);
    // A click on the panel leaves the typing where it was: the entry stays keyboard-driven.
    for (QWidget* w : pnlAcessoRapido->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    tree->setProperty("cliquePadrao", false);
    connect(tree, &QTreeWidget::itemClicked, this, [this, u, tree] {
        int id = u->coleta_opcao_do_menu_TreeView(tree);
        // The tree's ids -1001, -1002 and -1003 are turned into 1011, 1012 and 1013, the price
        // levels of acessoRapido. For -1003 the sum is 1011 + (-1001 + 1003) = 1013.
        if (id <= -1001 && id >= -1003)
            id = 1011 + (-1001 - id);
        // Ids 1003 to 1013 are kept for this window, and those without a case in acessoRapido,
        // such as 1006, do nothing. Everything else goes to the shared menu.
        if (id >= 1003 && id <= 1013)
            acessoRapido(id);
        else
            u->menuRapidoClick(tree);
    });
    return pnlAcessoRapido;
}

// Runs the same methods as the function keys. For the price levels 1010 is subtracted from the id,
// so 1012 sets level 2, and the cursor then returns to the product field.
void TEntradaItensPacote::acessoRapido(int id)
{
    switch (id) {
    case 1003: return Consultarcliente1Click();
    case 1004: return Fecharpagamento1Click();
    case 1005: return Cancelaritem1Click();
    case 1007: return Consultarprodutos1Click();
    case 1008: return Multiplicarquantidade1Click();
    case 1010: return Sair2Click();
    case 1011: case 1012: case 1013: NivelPreco(id - 1010); return focaMercadorias();
    default: return;
    }
}

// A setting is on for "SIM" or "T" in either case and with blanks around it. Any other text, and
// the empty one that ajuste() gives without a configuration, is off.
bool TEntradaItensPacote::marcado(const char* chave) const
{
    const QString v = ajuste(chave).trimmed().toUpper();
    return v == QLatin1String("SIM") || v == QLatin1String("T");
}

QString TEntradaItensPacote::ajuste(const char* chave) const
{
    return m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

// The shop's own name for a price level wins; an empty one falls back to the built-in name. The
// bound keeps the array index valid for a level outside 1 to 3.
QString TEntradaItensPacote::nomeNivel(int nivel) const
{
    static const char* const padroes[] = {"Valor de venda", "Valor de venda 2", "Valor de venda mínimo"};
    const QString chave = QStringLiteral("edtVenda%1").arg(nivel);
    const QString nome = m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(chave).trimmed() : QString();
    return nome.isEmpty() ? QString::fromUtf8(padroes[qBound(1, nivel, 3) - 1]) : nome;
}

// The label is the only place where the level is kept here, as text such as "2 - Valor de venda
// 2". PegaPreco and LoadDadosMercadoria read its first character, so the digit must stay in front.
// A new level applies to products looked up afterwards; rows already filled keep their price.
void TEntradaItensPacote::NivelPreco(int nivel)
{
    lblpreco->setText(QString::number(nivel) + QStringLiteral(" - ") + nomeNivel(nivel));
}

// Reads a column of the product that the last pesquisa() found, so another product search in
// between changes what the callers get. Without the functions object the value is invalid, which
// dec() turns into 0.
QVariant TEntradaItensPacote::valorProduto(const QString& coluna) const
{
    QVariant v;
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->PesquisaMercadoria(coluna, QString(), v, {}, QStringLiteral("Valores"));
    return v;
}

// Only a result of exactly 1 counts as found. Anything else sends the search methods on to the
// product window, and LoadDadosMercadoria must not run after a false.
bool TEntradaItensPacote::pesquisa(const QString& coluna, const QString& valor)
{
    if (!m_ctx.funcoesEmUso()) return false;
    QVariant achados;
    m_ctx.funcoesEmUso()->PesquisaMercadoria(coluna, valor, achados, {QStringLiteral("S"), QStringLiteral("S")}, QLatin1String(kColunas));
    return achados.toInt() == 1;
}

Decimal TEntradaItensPacote::valorDe(QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal());
}

QString TEntradaItensPacote::textoValor(const Decimal& v, int casas) const
{
    return vk::ui::formatNumber(v, casas, TfrmCadastroPadrao::formatoNumeros());
}

// True while a row is open, new or being changed, and not yet posted or cancelled. Writing a field
// is allowed only then.
bool TEntradaItensPacote::editando() const { return tblItensPacote.State() != vk::db::DataSetState::Browse; }

void TEntradaItensPacote::painel(const char* comando, const QString& texto)
{
    painelNfce(m_ctx, QLatin1String(comando), texto, memoPainel);
}

void TEntradaItensPacote::focaMercadorias()
{
    edtMercadorias->setFocus();
    edtMercadorias->selectAll();
}

// Clears the three search fields only. Quantity and unit price stay because they show the open
// row, which may carry a quantity set by F8.
void TEntradaItensPacote::limpaCampos()
{
    for (QLineEdit* e : {edtMercadorias, edtReferencia, edtReduzido}) e->clear();
}

// Starts an empty entry. An open row is cancelled before the set is created again, and the totals
// must be reset along with it because they are kept by adding and subtracting, not summed from the
// rows. Price level, salesperson and price consultation stay as they are.
void TEntradaItensPacote::ZeraItens()
{
    if (editando()) tblItensPacote.Cancel();
    tblItensPacote.CreateDataSet();
    tblItensPacote.Open();
    TotalProdutos = Quantidades = PercentualDesconto = Decimal();
    NumeroItens = NroItem = 0;
    CodCliente = 0;
    lblDesconto->clear();
    lblF6->hide();
    lblFoto->clear();
    for (QLineEdit* e : {edtMercadorias, edtReferencia, edtReduzido, edtQuantidade, edtUnitario, edtSerial}) e->clear();
    painel("clear", QString());
    painel("cabecalho", QString());
    mostraTotais();
}

// Opens a row unless one is open already, and that exception matters: F8 opens a row with quantity
// 3, the focus on the product field and LoadDadosMercadoria both call this again, and the 3
// survives. Nro_Item 0 marks a row that has not been confirmed yet.
void TEntradaItensPacote::ADDItem()
{
    if (!editando()) {
        tblItensPacote.Append();
        campo("qtd_ven").setAsDecimal(Decimal(1));
        campo("Nro_Item").setAsInteger(0);
        campo("integrador").setAsInteger(0);
        campo("F6").setValue(false);
        lblF6->hide();
        lblFoto->clear();
        mostraQuantidade();
    }
}

void TEntradaItensPacote::mostraQuantidade()
{
    if (!editando()) return;
    edtQuantidade->setText(textoValor(campo("qtd_ven").AsDecimal(), 3));
    edtUnitario->setText(textoValor(campo("vlr_uni").AsDecimal(), m_decimaisVenda));
}

// Tries the text as a bar code, then as a scale label, and only then opens the product window with
// the text as a name. The window returns a code, which goes through pesquisa() again so that
// valorProduto() reads the chosen product. A window closed without a choice changes nothing.
void TEntradaItensPacote::BuscaNomeBarras()
{
    const QString texto = edtMercadorias->text().trimmed();
    if (pesquisa(QStringLiteral("Cod_bar"), texto)) return LoadDadosMercadoria();
    if (MercadoriaBalanca(texto)) return;
    if (!m_ctx.funcoesEmUso()) return;
    const int codigo = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO"), QStringLiteral("nom_mer"), texto});
    if (codigo > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo))) LoadDadosMercadoria();
}

void TEntradaItensPacote::BuscaReferencia()
{
    const QString texto = edtReferencia->text().trimmed();
    if (pesquisa(QStringLiteral("Ref_mer"), texto)) return LoadDadosMercadoria();
    if (!m_ctx.funcoesEmUso()) return;
    const int codigo = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO"), QStringLiteral("Ref_mer"), texto});
    if (codigo > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo))) LoadDadosMercadoria();
}

// Differs from the other two searches: an empty field, 0 or text that is no number opens the
// product list at once, and an unknown code opens it after the message.
void TEntradaItensPacote::BuscaReduzido()
{
    const qint64 codigo = edtReduzido->text().trimmed().toLongLong();
    if (codigo > 0) {
        if (pesquisa(QStringLiteral("Cod_red"), QString::number(codigo))) return LoadDadosMercadoria();
        vk::ui::ShowMessage(QStringLiteral("Produto não localizado."));
    }
    if (!m_ctx.funcoesEmUso()) return;
    const int escolhido = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO")});
    if (escolhido > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(escolhido))) LoadDadosMercadoria();
}

// True means the text has been dealt with, also when it was refused with a message, so
// BuscaNomeBarras must not go on to the product window. The readings of the label are tried in
// order and the first whose code is found wins; false means that none fitted.
bool TEntradaItensPacote::MercadoriaBalanca(const QString& texto)
{
    for (const vk::frente::TentativaEtiqueta& t : vk::frente::tentativasEtiquetaPacote(texto, ajuste("chkVende_CB_Balanca").trimmed())) {
        if (!t.erro.isEmpty()) {
            // A code or value that is no number is refused with its message.
            vk::ui::ShowMessage(t.erro);
            return true;
        }
        if (!pesquisa(QStringLiteral("Cod_bar"), t.codigo)) continue;
        LoadDadosMercadoria();
        if (t.valor && editando() && !ConsultaPreco) {
            campo("qtd_ven").setAsDecimal(vk::frente::quantidadeDaEtiqueta(*t.valor, dec(valorProduto(QStringLiteral("VLR_VEN")))));
            mostraQuantidade();
        }
        if (t.valor) edtMercadorias->setText(t.codigo);
        return true;
    }
    return false;
}

// Returns the product's price before any customer discount, and also shows its photo and sets
// m_precoReferencia. Run it once per product found, since edtUnitarioExit measures a typed price
// against that reference.
Decimal TEntradaItensPacote::PegaPreco(bool grade)
{
    lblFoto->clear();
    const int codigo = valorProduto(QStringLiteral("Cod_Red")).toInt();
    // The photo stays inside the program's "Fotos" folder, whatever name the register holds.
    const QString foto = QFileInfo(valorProduto(QStringLiteral("Foto_Produto")).toString().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (!foto.isEmpty()) {
        const QString caminho = QDir(vk::os::programFolder() + QStringLiteral("/Fotos")).filePath(foto);
        if (QFileInfo::exists(caminho)) lblFoto->setPixmap(QPixmap(caminho).scaled(lblFoto->width(), 200, Qt::KeepAspectRatio));
    }
    Decimal preco;
    if (grade) preco = dec(valorProduto(QStringLiteral("vlr_grade")));
    // The price of the grid entry goes first. When there is none, or it is 0, the price of the
    // chosen level is used, and only this one goes through Pagar_Promocao. Any level digit other
    // than 1 or 2 takes VLR_VEN_3.
    if (!grade || preco == 0) {
        const QString nivel = lblpreco->text().left(1);
        preco = dec(valorProduto(nivel == QLatin1String("1")   ? QStringLiteral("VLR_VEN")
                                 : nivel == QLatin1String("2") ? QStringLiteral("VLR_VEN_2")
                                                                : QStringLiteral("VLR_VEN_3")));
        if (m_ctx.funcoesEmUso()) preco = m_ctx.funcoesEmUso()->Pagar_Promocao(codigo, preco);
    }
    m_precoReferencia = preco;
    return preco;
}

// Fills the open row from the product just found and passes it to nao_entrou_nos_gets, which may
// post it at once. Callers must therefore not assume that the row is still open afterwards.
void TEntradaItensPacote::LoadDadosMercadoria()
{
    const auto v = [this](const char* c) { return valorProduto(QLatin1String(c)); };
    // In price consultation the product is only shown, at VLR_VEN whatever the chosen level, and
    // no row is opened or changed.
    if (ConsultaPreco) {
        lblPrecoMercadoria->setText(QStringLiteral("Mercadoria ") + v("APE_CUP").toString().trimmed());
        lblPrecoValor->setText(textoValor(dec(v("VLR_VEN"))));
        limpaCampos();
        focaMercadorias();
        return;
    }
    ADDItem();
    campo("cod_MEr").setAsInteger(v("COD_RED").toInt());
    campo("cod_bar").setAsString(v("COD_BAR").toString().trimmed().left(30));
    campo("vlr_min").setAsDecimal(dec(v("VLR_VEN_3")));
    const bool temGrade = v("TEM_GRADE").toString().trimmed() == QLatin1String("T");
    campo("grade").setAsString(temGrade ? v("grade").toString().trimmed().left(30) : QString());
    campo("ID_GRADE").setAsInteger(temGrade ? v("id_grade").toInt() : 0);
    Decimal preco = PegaPreco(!campo("grade").AsString().isEmpty());
    const bool promocao = m_ctx.funcoesEmUso() && m_ctx.funcoesEmUso()->PromocaoAplicada;
    // The customer's discount is taken off here and the result rounded to two decimals: 19.99 less
    // 7.5 % is 19.99 - 1.49925 = 18.49075, stored as 18.49. A price of 0 stays 0 and is asked for
    // later.
    if (PercentualDesconto > 0 && preco > 0) preco = ArredondaCasas(2, preco - (preco * PercentualDesconto).divide(Decimal(100), 6));
    campo("vlr_uni").setAsDecimal(preco);
    campo("vlr_uni_orig").setAsDecimal(preco);
    campo("pro_ativo").setAsString(v("PRO_ATIVO").toString().trimmed().left(1));
    campo("Ape_Mer").setAsString(v("APE_CUP").toString().trimmed().left(30));
    campo("uni_mer").setAsString(v("UNI_MER").toString().trimmed().left(5));
    campo("aliquota").setAsString(v("ICM_PROG").toString().trimmed().left(2));
    campo("NOM_MER").setAsString(v("NOM_MER").toString().trimmed().left(50));
    // Table 4 marks a promotion price; otherwise the number is the level 1 to 3 read from the
    // label.
    campo("nro_Tab").setAsInteger(promocao ? 4 : lblpreco->text().left(1).toInt());
    campo("sub_tot").setAsDecimal(ArredondaCasas(2, campo("qtd_ven").AsDecimal() * preco));
    edtReduzido->setText(QString::number(campo("cod_MEr").AsInteger()));
    mostraQuantidade();
    // An inactive product gets a warning, but only chk_block_inativo drops the row. Without that
    // setting the entry goes on as for any other product.
    if (campo("pro_ativo").AsString() == QLatin1String("F")) {
        vk::ui::ShowMessage(QStringLiteral("Produto inativo."));
        if (marcado("chk_block_inativo")) {
            tblItensPacote.Cancel();
            limpaCampos();
            focaMercadorias();
            return;
        }
    }
    nao_entrou_nos_gets();
}

// Chooses where the entry stops after a product is found: at the quantity when the setting named
// by chaveQuantidade is on, at the unit price when it is 0, at the serial number when that field
// is visible. When none applies the item is posted without another key.
void TEntradaItensPacote::nao_entrou_nos_gets()
{
    if (!editando()) return;
    if (marcado(m_p.chaveQuantidade.toLatin1().constData())) {
        (ConsultaPreco ? edtMercadorias : edtQuantidade)->setFocus();
        edtQuantidade->selectAll();
        return;
    }
    if (campo("vlr_uni").AsDecimal() == 0) {
        edtUnitario->setFocus();
        edtUnitario->selectAll();
        return;
    }
    if (edtSerial->isVisible()) {
        edtSerial->setFocus();
        return;
    }
    // ImprimeMercadoria posts only after Enter. The product may have been found with Tab, which
    // left 9 here, so Enter is set on the user's behalf.
    UltimaTecla = 13;
    ImprimeMercadoria();
}

// Takes the typed quantity into the row and moves on to the price. Unreadable text, 0, a negative
// number or one above kQuantidadeMaxima is refused with a message; the row keeps its old quantity
// and the cursor stays. With no row open there is nothing to check and the answer is true.
bool TEntradaItensPacote::edtQuantidadeExit()
{
    if (!editando()) return true;
    const auto q = vk::ui::parseDecimal(edtQuantidade->text(), TfrmCadastroPadrao::formatoNumeros());
    if (!q || !(*q > 0)) {
        vk::ui::ShowMessage(QStringLiteral("Quantidade inválida: ") + edtQuantidade->text());
        edtQuantidade->setFocus();
        return false;
    }
    if (*q > Decimal(vk::frente::kQuantidadeMaxima)) {
        vk::ui::ShowMessage(QStringLiteral("Quantidade não suportada."));
        edtQuantidade->setFocus();
        return false;
    }
    // The subtotal uses the quantity already rounded to three decimals, so it agrees with what is
    // stored: 1.2346 becomes 1.235, and at 3.99 that is 4.92765, kept as 4.93.
    campo("qtd_ven").setAsDecimal(q->round(3));
    campo("sub_tot").setAsDecimal(ArredondaCasas(2, campo("qtd_ven").AsDecimal() * campo("vlr_uni").AsDecimal()));
    edtUnitario->setFocus();
    edtUnitario->selectAll();
    return true;
}

// Takes the typed unit price into the row, or returns false with the cursor back in the field and
// the row's price unchanged.
bool TEntradaItensPacote::edtUnitarioExit()
{
    if (!editando()) return true;
    const auto lido = vk::ui::parseDecimal(edtUnitario->text(), TfrmCadastroPadrao::formatoNumeros());
    // Rounding comes before the tests, so the price checked, released and stored is one and the
    // same. With two decimals 0.004 becomes 0 and is refused, as is unreadable text, both without
    // a message.
    const Decimal preco = lido ? ArredondaCasas(m_decimaisVenda, *lido) : Decimal();
    const auto volta = [this] {
        edtUnitario->setFocus();
        edtUnitario->selectAll();
        return false;
    };
    if (!(preco > 0)) return volta();
    if (preco > Decimal(1000000)) {
        vk::ui::ShowMessage(QStringLiteral("Valor Unitario não suportado."));
        return volta();
    }
    // The discount passwords fail closed: without the library or a refused release, no price.
    if (!m_ctx.funcoesEmUso() || !m_ctx.dialogosEmUso() ||
        !m_ctx.dialogosEmUso()->liberaPreco(
            m_ctx.funcoesEmUso()->DescontoVenda(campo("cod_MEr").AsInteger(), campo("NOM_MER").AsString(), m_precoReferencia, preco)))
        return volta();
    campo("vlr_uni").setAsDecimal(preco);
    campo("sub_tot").setAsDecimal(ArredondaCasas(2, campo("qtd_ven").AsDecimal() * preco));
    return true;
}

// Confirms the open row: stock tests, item number, subtotal, post, receipt lines, totals, then
// back to the product field. Without an open row or a product code it does nothing, so eventFilter
// may call it after any accepted price.
void TEntradaItensPacote::ImprimeMercadoria()
{
    if (!editando()) return;
    if (campo("cod_MEr").AsInteger() <= 0) return;
    const Decimal qtd = campo("qtd_ven").AsDecimal();
    if (m_ctx.funcoesEmUso() && m_ctx.dialogosEmUso()) {
        const Decimal estoque = dec(valorProduto(QStringLiteral("QTD_EST")));
        // The answer to this stock message is not used, so it only informs. The test for negative
        // stock below can stop the item, but only when sempreTestaEstoque is set; the cursor then
        // goes back to the quantity with the row still open.
        m_ctx.dialogosEmUso()->apresenta(m_ctx.funcoesEmUso()->EstoqueM(estoque, dec(valorProduto(QStringLiteral("QTD_MIN")))));
        if (m_p.sempreTestaEstoque && !m_ctx.dialogosEmUso()->apresenta(m_ctx.funcoesEmUso()->Estoque_Negativo(estoque, qtd))) {
            edtQuantidade->setFocus();
            return;
        }
    }
    // Tab gets as far as the stock messages but never posts; only Enter, or the 13 set by
    // nao_entrou_nos_gets, goes on.
    if (UltimaTecla != 13) return;
    if (!(campo("vlr_uni").AsDecimal() > 0)) {
        edtUnitario->setFocus();
        return;
    }
    campo("serialnumber").setAsString(edtSerial->text().left(30));
    // Item numbers are not given out twice within one entry, because cancelling lowers NumeroItens
    // but not NroItem: after three items with the second cancelled, the next is number 4 while the
    // count shows 3. The receipt panel can thus name a cancelled item without confusion.
    campo("Nro_Item").setAsInteger(++NroItem);
    const Decimal sub = ArredondaCasas(2, qtd * campo("vlr_uni").AsDecimal());
    campo("sub_tot").setAsDecimal(sub);
    campo("F6").setValue(lblF6->isVisible());
    const QString codigo = campo("cod_bar").AsString().isEmpty() ? QString::number(campo("cod_MEr").AsInteger()) : campo("cod_bar").AsString();
    const QString esquerda = PreencheZeros(NroItem, 3) + QLatin1Char('-') + codigo + QStringLiteral(" - ") + campo("Ape_Mer").AsString() +
                             QStringLiteral("  ") + edtSerial->text() + QStringLiteral("  ") + campo("grade").AsString();
    // A whole quantity is shown with one decimal and a broken one such as 1.235 with three. Price
    // and subtotal are padded to 10 and 15 characters, which lines them up in the panel's
    // fixed-width font.
    const QString direita = textoValor(qtd, qtd == qtd.round(0) ? 1 : 3) + QLatin1Char(' ') + campo("uni_mer").AsString() + QStringLiteral("   ") +
                            textoValor(campo("vlr_uni").AsDecimal()).rightJustified(10) + textoValor(sub).rightJustified(15);
    // The post ends the open row before the focus moves. If the cursor comes from another field,
    // its arrival in the product field opens the next row; if it was there already,
    // LoadDadosMercadoria opens one when the next product is found.
    tblItensPacote.Post();
    painel("print_e", esquerda);
    painel("print_d", direita);
    TotalProdutos = ArredondaCasas(2, TotalProdutos + sub);
    ++NumeroItens;
    Quantidades += qtd;
    mostraTotais();
    edtSerial->clear();
    edtReduzido->clear();
    limpaCampos();
    focaMercadorias();
}

void TEntradaItensPacote::mostraTotais()
{
    lblNumeroItens->setText(QStringLiteral("Número de itens: ") + QString::number(NumeroItens));
    lblQuantidades->setText(QStringLiteral("Quantidades: ") + textoValor(Quantidades, 3));
    memoTotal->setText(textoValor(TotalProdutos));
}

int TEntradaItensPacote::itensConfirmados() const { return NumeroItens; }

// Lets the user pick a posted item and removes it, provided the total is above 0. The list works
// on tblItensPacote itself, so after it closes with 1 the current row is the chosen one.
void TEntradaItensPacote::Cancelaritem1Click()
{
    if (!(TotalProdutos > 0)) {
        vk::ui::ShowMessage(QStringLiteral("Não há itens p/ cancelar."));
        focaMercadorias();
        return;
    }
    // A row being typed is dropped before the list opens.
    if (editando()) tblItensPacote.Cancel();
    Tfrm_pdv_CancelaItem dlg(this);
    dlg.CamposDaGrade[0] = QStringLiteral("nro_item");
    dlg.CamposDaGrade[1] = QStringLiteral("ape_mer");
    dlg.CamposDaGrade[2] = QStringLiteral("qtd_ven");
    dlg.CamposDaGrade[3] = QStringLiteral("vlr_uni");
    dlg.CamposDaGrade[4] = QStringLiteral("sub_tot");
    dlg.dtsItens = &tblItensPacote;
    dlg.dialogos = m_ctx.dialogosEmUso();
    if (vk::ui::execModal(dlg) == 1 && !tblItensPacote.Eof() && tblItensPacote.RecordCount() > 0) {
        const int numero = campo("Nro_Item").AsInteger();
        // Only confirmed rows, numbered from 1, were added to the totals, so only these are taken
        // off again. The row's values are read before Delete, which moves the set to another row.
        if (numero > 0) {
            const Decimal sub = campo("sub_tot").AsDecimal();
            TotalProdutos = ArredondaCasas(2, TotalProdutos - sub);
            Quantidades -= campo("qtd_ven").AsDecimal();
            --NumeroItens;
            painel("print_e", QStringLiteral("Cancelado: ") + PreencheZeros(numero, 3) + QStringLiteral(" - ") + campo("Ape_Mer").AsString());
            painel("print_d", QStringLiteral("(-) ") + textoValor(sub));
            mostraTotais();
        }
        tblItensPacote.Delete();
    }
    focaMercadorias();
}

// The label holds the state that ImprimeMercadoria stores in the row. ADDItem hides it for every
// new row, so the mark applies to one item and must be set again for the next.
void TEntradaItensPacote::AtivoDesativoF61Click()
{
    lblF6->setVisible(!lblF6->isVisible());
    if (editando()) campo("F6").setValue(lblF6->isVisible());
}

// Switches price consultation on or off. A row already open is kept, with its quantity, and is
// used again when consultation ends.
void TEntradaItensPacote::Consultarprodutos1Click()
{
    ConsultaPreco = !ConsultaPreco;
    panPreco->setVisible(ConsultaPreco);
    lblPrecoMercadoria->setText(QStringLiteral("Mercadoria "));
    lblPrecoValor->setText(textoValor(Decimal()));
    focaMercadorias();
}

// Uses the number typed in the product field, or in the code field when that one is empty, as the
// quantity of the next product. The open row carries it until the product is found. The fields are
// cleared afterwards so that the number is not searched for as a code.
void TEntradaItensPacote::Multiplicarquantidade1Click()
{
    QString texto = edtMercadorias->text().trimmed();
    if (texto.isEmpty() && edtReduzido->text().trimmed().toLongLong() > 0) texto = edtReduzido->text().trimmed();
    const auto q = vk::ui::parseDecimal(texto, TfrmCadastroPadrao::formatoNumeros());
    if (!q || !(*q > 0)) {
        // A number that cannot be read is refused, not taken as 0 or as a code.
        vk::ui::ShowMessage(QStringLiteral("Quantidade inválida: ") + texto);
    } else if (*q > Decimal(vk::frente::kQuantidadeMaxima)) {
        vk::ui::ShowMessage(QStringLiteral("Quantidade não suportada."));
    } else {
        ADDItem();
        campo("qtd_ven").setAsDecimal(q->round(3));
        mostraQuantidade();
    }
    limpaCampos();
    focaMercadorias();
}

// Sets the customer without touching the discount. A window closed without a choice keeps the
// customer chosen before.
void TEntradaItensPacote::Consultarcliente1Click()
{
    if (!m_ctx.dialogosEmUso()) return;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    if (codigo > 0) CodCliente = codigo;
    focaMercadorias();
}

// Sets customer and discount together. Unlike F3, a customer without a discount, or none chosen,
// clears both. The percentage applies to products found from now on; items already posted keep
// their price.
void TEntradaItensPacote::btnDescontoClienteClick()
{
    if (!m_ctx.dialogosEmUso()) return;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    const QVariantMap c = m_ctx.receber ? vk::pedido::clienteAtivo(*m_ctx.receber, codigo) : QVariantMap();
    const Decimal desconto = dec(c.value(QStringLiteral("DESCONTO")));
    if (desconto > 0) {
        PercentualDesconto = desconto;
        CodCliente = codigo;
        lblDesconto->setText(QStringLiteral("Cliente com desconto de: ") + desconto.toShortString() + QStringLiteral(" %"));
        const int vendedor = c.value(QStringLiteral("COD_VEN")).toInt();
        // The customer's own salesperson is selected only when found in the list; otherwise the
        // current selection stays.
        if (vendedor > 0 && vendedor != edtVendedor->currentData().toInt() && edtVendedor->findData(vendedor) >= 0)
            edtVendedor->setCurrentIndex(edtVendedor->findData(vendedor));
    } else {
        PercentualDesconto = Decimal();
        CodCliente = 0;
        lblDesconto->clear();
    }
    focaMercadorias();
}

void TEntradaItensPacote::btnBuscaVendedorClick()
{
    if (!m_ctx.dialogosEmUso()) return;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Vendedor")}).toInt();
    if (codigo > 0 && edtVendedor->findData(codigo) >= 0) edtVendedor->setCurrentIndex(edtVendedor->findData(codigo));
}

// A salesperson must be selected before the cursor may go to the product field; an empty list
// refuses as well, with the caller's message.
bool TEntradaItensPacote::edtVendedorExit()
{
    if (edtVendedor->currentIndex() < 0 || edtVendedor->currentText().trimmed().isEmpty()) {
        vk::ui::ShowMessage(m_p.mensagemVendedor);
        edtVendedor->setFocus();
        return false;
    }
    focaMercadorias();
    return true;
}

// Leaves the entry, ending price consultation first. With items present the user must confirm, and
// without the dialogs object nobody can, so the window stays open. The items are cleared before
// the dialog is rejected.
void TEntradaItensPacote::Sair2Click()
{
    if (ConsultaPreco) Consultarprodutos1Click();
    // An empty row the product field opened is no item: only items typed make the question.
    const bool comItens = NumeroItens > 0 || (editando() && campo("cod_MEr").AsInteger() > 0);
    if (comItens) {
        if (!m_ctx.dialogosEmUso() || !m_ctx.dialogosEmUso()->Confirma(m_p.perguntaSair, QStringLiteral("Aviso"), 12)) {
            focaMercadorias();
            return;
        }
        ZeraItens();
    }
    // Set before reject() so that closeEvent lets the window go without asking a second time.
    m_sairConfirmado = true;
    reject();
}

// Closing by the window frame takes the same way as F10: with items present the event is refused
// and Sair2Click asks. Its condition for "has items" must stay the same as the one there.
void TEntradaItensPacote::closeEvent(QCloseEvent* e)
{
    if (m_sairConfirmado || (NumeroItens == 0 && !(editando() && campo("cod_MEr").AsInteger() > 0))) return QDialog::closeEvent(e);
    e->ignore();
    Sair2Click();
}

// Gets the keys before the fields do and decides the next step itself; returning true keeps the
// key from the widget and from Qt's own focus change. The focus event that opens a row is passed
// on, since the field still needs it.
bool TEntradaItensPacote::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::FocusIn && (w == edtMercadorias || w == edtReferencia || w == edtReduzido)) ADDItem();
    if (e->type() != QEvent::KeyPress || !w) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key();
    // The function keys are taken here because a field may use them itself: the salesperson combo
    // box would open its list on F4.
    if (tecla >= Qt::Key_F3 && tecla <= Qt::Key_F10) {
        keyPressEvent(k);
        return true;
    }
    // Keys other than Enter and Tab set 0 and go to the field as usual. Shift+Tab is a separate
    // key in Qt and falls under this too, so going back runs none of the checks.
    UltimaTecla = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) ? 13 : tecla == Qt::Key_Tab ? 9 : 0;
    if (UltimaTecla == 0) return QDialog::eventFilter(o, e);
    if (w == edtVendedor) {
        edtVendedorExit();
        return true;
    }
    if (w == edtMercadorias || w == edtReferencia || w == edtReduzido) {
        auto* campoBusca = static_cast<QLineEdit*>(w);
        // The code field searches even when empty, which opens the product list. In the other two
        // an empty text lets Tab move on normally, while Enter is swallowed and the cursor stays.
        if (w == edtReduzido) BuscaReduzido();
        else if (!campoBusca->text().trimmed().isEmpty()) (w == edtMercadorias ? BuscaNomeBarras() : BuscaReferencia());
        else if (UltimaTecla == 9) return QDialog::eventFilter(o, e);
        return true;
    }
    if (w == edtQuantidade) {
        edtQuantidadeExit();
        return true;
    }
    if (w == edtUnitario) {
        // An accepted price leads to the serial number when that field is in use, otherwise
        // straight to posting. A refused one has already put the cursor back.
        if (edtUnitarioExit()) {
            if (edtSerial->isVisible()) edtSerial->setFocus();
            else ImprimeMercadoria();
        }
        return true;
    }
    if (w == edtSerial) {
        ImprimeMercadoria();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Escape goes through Sair2Click because QDialog would otherwise reject at once, without the
// question about the items. Enter is swallowed so that the dialog does not press a default button.
void TEntradaItensPacote::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3: return Consultarcliente1Click();
    case Qt::Key_F4: return Fecharpagamento1Click();
    case Qt::Key_F5: return Cancelaritem1Click();
    case Qt::Key_F6: return AtivoDesativoF61Click();
    case Qt::Key_F7: return Consultarprodutos1Click();
    case Qt::Key_F8: return Multiplicarquantidade1Click();
    case Qt::Key_F10: return Sair2Click();
    case Qt::Key_Escape: return Sair2Click();
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(e);
    }
}
