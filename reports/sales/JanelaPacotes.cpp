/*
 * Builds the "Condicional" report window and turns its checkboxes, lists and typed values into
 * print jobs. The two tabs are built once, with their database lists empty; padroes later fills
 * those lists and applies the settings. A run goes through executa, which looks at the tab in
 * front, reads it into an options structure with leOpcoes or leOpcoesItens, renews the report
 * connection's view of the data and hands the options to a print routine. Reading comes first
 * because a filter without a usable value shows a message and ends the run there. The tabs keep
 * separate filters but share the "Mostrar somente pedidos" box.
 */
#include "JanelaPacotes.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {




} // namespace

// Creates all the widgets but queries nothing, so the look-up lists have no rows until padroes
// runs. The application module is kept by reference and must outlive the window, since both
// padroes and executa go through it.
TMrgCondicional::TMrgCondicional(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgCondicional"), QStringLiteral("Condicional"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de venda condicional / pedido")),
      m_aplicativo(aplicativo)
{
    QWidget* area = corpo->parentWidget();
    PageCompras = new QTabWidget(area);
    PageCompras->setObjectName(QStringLiteral("PageCompras"));
    // The pages are made without a parent; addTab below gives them to the tab widget, which then
    // owns them. The two pointers are kept because padroes and executa compare or select pages by
    // them.
    TabNotas = montaAbaPacotes();
    TabProd = montaAbaProdutos();
    PageCompras->addTab(TabNotas, QString::fromUtf8("Relatórios por cupom condicional"));
    PageCompras->addTab(TabProd, QString::fromUtf8("Relatório por produtos"));
    corpo->addWidget(PageCompras, 1);
    resize(1280, 640);
}

// Lays out the coupon tab: order, model and print options stacked on the left, the filter grid on
// the right. Each field is created before its checkbox because filtro takes the fields it governs
// as an argument. leOpcoes reads back what is built here.
QWidget* TMrgCondicional::montaAbaPacotes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotas"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdData = opcao(aba, "rdData", QString::fromUtf8("Data de emissão"));
    rdNroNota = opcao(aba, "rdNroNota", QString::fromUtf8("Número do condicional"));
    rdRef1 = opcao(aba, "rdRef1", QStringLiteral("Referencia do produto"));
    auto* grpOrdem = grupo(aba, QStringLiteral(" Ordem de listagem"), {rdData, rdNroNota, rdRef1});
    grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
    esquerda->addWidget(grpOrdem);
    rdConfNotas = opcao(aba, "rdConfNotas", QString::fromUtf8("Conferência de cupons"));
    rdConfNotaItens = opcao(aba, "rdConfNotaItens", QString::fromUtf8("Conferência de cupons c/ itens"));
    auto* grpModelo = grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdConfNotas, rdConfNotaItens});
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    esquerda->addWidget(grpModelo);
    chkPedidos = new QCheckBox(QStringLiteral("Mostrar somente pedidos"), aba);
    chkPedidos->setObjectName(QStringLiteral("chkPedidos"));
    chkValor = new QCheckBox(QString::fromUtf8("Não mostrar valores"), aba);
    chkValor->setObjectName(QStringLiteral("chkValor"));
    chkPrintObs = new QCheckBox(QString::fromUtf8("Imprimir linhas de observação"), aba);
    chkPrintObs->setObjectName(QStringLiteral("chkPrintObs"));
    for (QCheckBox* k : {chkPedidos, chkValor, chkPrintObs})
        esquerda->addWidget(k);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Puts one filter on the next grid row, label in column 0 and its fields side by side in
    // column 1. The counter is captured by reference and rises only in the second call, so both
    // cells land on the same row: the customer filter takes row 0 and leaves l at 1 for the
    // seller.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    // Makes a new label on each call, since one widget cannot sit in two rows; the number and the
    // date ranges each need their own "a".
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    edtCliente1 = lista(selecao, "edtCliente1", {});
    btnCliente1 = busca(selecao, "btnCliente1", QStringLiteral("Localizar cliente"));
    chkCliente1 = filtro(selecao, "chkCliente1", QStringLiteral("Cliente"), {edtCliente1});
    linha(chkCliente1, {edtCliente1, btnCliente1});
    edtVendedor1 = lista(selecao, "edtVendedor1", {});
    btnVendedor1 = busca(selecao, "btnVendedor1", QStringLiteral("Localizar vendedor"));
    chkVendedor1 = filtro(selecao, "chkVendedor1", QStringLiteral("Vendedor"), {edtVendedor1});
    linha(chkVendedor1, {edtVendedor1, btnVendedor1});
    edtNumero = edita(selecao, "edtNumero", 90, 10);
    edtNumero2 = edita(selecao, "edtNumero2", 90, 10);
    edtNumero->setText(QStringLiteral("0"));
    edtNumero2->setText(QStringLiteral("0"));
    chkNumero = filtro(selecao, "chkNumero", QString::fromUtf8("Número do cupom"), {edtNumero, edtNumero2});
    linha(chkNumero, {edtNumero, a(), edtNumero2});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkDataEmi = filtro(selecao, "chkDataEmi", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    linha(chkDataEmi, {edtData1, a(), edtData2});
    // The row order is part of the contract with leOpcoes, which stores the row index and not the
    // text: 0 is "Faturado", 1 is "Não faturado". Reordering or translating by position here would
    // change what the filter means.
    edtFat = listaFixa(selecao, "edtFat", {QStringLiteral("Faturado"), QString::fromUtf8("Não faturado")});
    chkFat = filtro(selecao, "chkFat", QStringLiteral("Faturamento"), {edtFat});
    linha(chkFat, {edtFat});
    // Also read by position: 0 "Venda", 1 "Devolução", 2 "Condicional". The list edtOpe2 on the
    // product tab repeats the same order and has to stay in step.
    edtOpe = listaFixa(selecao, "edtOpe", {QStringLiteral("Venda"), QString::fromUtf8("Devolução"), QStringLiteral("Condicional")});
    chkOpe = filtro(selecao, "chkOpe", QString::fromUtf8("Operação"), {edtOpe});
    linha(chkOpe, {edtOpe});
    edtTransp1 = lista(selecao, "edtTransp1", {});
    btnLoadTransp1 = busca(selecao, "btnLoadTransp1", QStringLiteral("Localizar transportador"));
    chkTransp1 = filtro(selecao, "chkTransp1", QStringLiteral("Transportador"), {edtTransp1}, false);
    linha(chkTransp1, {edtTransp1, btnLoadTransp1});
    // After the seven filters l is 7, an empty row below the last one. Giving it the stretch lets
    // it absorb spare height, so the filters stay packed at the top.
    g->setRowStretch(l, 1);
    h->addWidget(selecao, 1);
    // Each button passes the search kind, the key pattern, the key column and the table for its
    // own list. The key column differs by table (codigo, cod_ven, cod_tra), so these arguments
    // must be changed together.
    connect(btnCliente1, &QToolButton::clicked, this, [this] {
        buscaEm(edtCliente1, QStringLiteral("cliente"), QStringLiteral("codigo=<00>"), QStringLiteral("codigo"), QStringLiteral("clientes"));
    });
    connect(btnVendedor1, &QToolButton::clicked, this, [this] {
        buscaEm(edtVendedor1, QStringLiteral("Vendedor"), QStringLiteral("cod_ven=<00>"), QStringLiteral("cod_ven"), QStringLiteral("Vendedores"));
    });
    connect(btnLoadTransp1, &QToolButton::clicked, this, [this] {
        buscaEm(edtTransp1, QStringLiteral("transportador"), QStringLiteral("cod_tra=<00>"), QStringLiteral("cod_tra"),
                QStringLiteral("TRANSPORTADORES"));
    });
    return aba;
}

// Lays out the product tab in three columns: order, model and kind of report on the left, the
// filter grid in the middle, and billing, operation and purchase comparison on the right. Unlike
// the coupon tab it has no search buttons, so its look-up lists are used just as padroes fills
// them. leOpcoesItens reads the result.
QWidget* TMrgCondicional::montaAbaProdutos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProd"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(aba, "rdProduto", QStringLiteral("Nome do produto"));
    rdCodBar = opcao(aba, "rdCodBar", QString::fromUtf8("Código de barras"));
    rdCodRed = opcao(aba, "rdCodRed", QString::fromUtf8("Código reduzido"));
    rdRef2 = opcao(aba, "rdRef2", QStringLiteral("Referencia do produto"));
    esquerda->addWidget(grupo(aba, QStringLiteral(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed, rdRef2}));
    rdMerc = opcao(aba, "rdMerc", QStringLiteral("Por produto"));
    rdSetor = opcao(aba, "rdSetor", QStringLiteral("Por departamento"));
    esquerda->addWidget(grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdMerc, rdSetor}));
    rdMovItens = opcao(aba, "rdMovItens", QStringLiteral("Movimento p/ itens"));
    rdTotalItens = opcao(aba, "rdTotalItens", QStringLiteral("Totalizador p/ itens"));
    rdMateriaPrima = opcao(aba, "rdMateriaPrima", QStringLiteral("Estoque p/ produto composto"));
    // Starts hidden; padroes shows it when the setting for composed products is on, and executa
    // honours it only while it is not hidden.
    rdMateriaPrima->setVisible(false);
    esquerda->addWidget(grupo(aba, QString(), {rdMovItens, rdTotalItens, rdMateriaPrima}));
    chkValor2 = new QCheckBox(QString::fromUtf8("Não mostrar valores"), aba);
    chkValor2->setObjectName(QStringLiteral("chkValor2"));
    esquerda->addWidget(chkValor2);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), aba);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    edtCliente2 = lista(selecao, "edtCliente2", {});
    chkCliente2 = filtro(selecao, "chkCliente2", QStringLiteral("Cliente"), {edtCliente2});
    linha(chkCliente2, {edtCliente2});
    edtVendedor2 = lista(selecao, "edtVendedor2", {});
    chkVendedor2 = filtro(selecao, "chkVendedor2", QStringLiteral("Vendedor"), {edtVendedor2});
    linha(chkVendedor2, {edtVendedor2});
    lblDep = new QLabel(selecao);
    lblDep->setObjectName(QStringLiteral("lblDep"));
    // The label is handed to filtroDepartamentos and is not read back: leOpcoesItens takes the
    // selection from departamentos().
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    linha(chkSetor2, {lblDep});
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 100, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 100, 10);
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", QString::fromUtf8("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataEmi2, {edtDataEmi1, a(), edtDataEmi2});
    edtNota2 = edita(selecao, "edtNota2", 90, 10);
    edtNota22 = edita(selecao, "edtNota22", 90, 10);
    edtNota2->setText(QStringLiteral("0"));
    edtNota22->setText(QStringLiteral("0"));
    chkNota2 = filtro(selecao, "chkNota2", QString::fromUtf8("Número do cupom"), {edtNota2, edtNota22});
    linha(chkNota2, {edtNota2, a(), edtNota22});
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2});
    linha(chkNomePro2, {edtProduto2});
    edtCodRed2 = edita(selecao, "edtCodRed2", 90, 10);
    edtCodRed22 = edita(selecao, "edtCodRed22", 90, 10);
    edtCodRed2->setText(QStringLiteral("0"));
    edtCodRed22->setText(QStringLiteral("0"));
    chkCodRed2 = filtro(selecao, "chkCodRed2", QString::fromUtf8("Código reduzido"), {edtCodRed2, edtCodRed22});
    linha(chkCodRed2, {edtCodRed2, a(), edtCodRed22});
    edtCodBar2 = edita(selecao, "edtCodBar2", 160, 20);
    chkCodBar2 = filtro(selecao, "chkCodBar2", QString::fromUtf8("Código de barras"), {edtCodBar2});
    linha(chkCodBar2, {edtCodBar2});
    edtLocaliz = edita(selecao, "edtLocaliz", 100, 10);
    maiusculas(edtLocaliz);
    chkLocaliz = filtro(selecao, "chkLocaliz", QString::fromUtf8("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    // This list holds sector names without a code, so it is read by its text, unlike the customer,
    // seller and carrier lists, which are read by the code stored with each item.
    edtSetor = lista(selecao, "edtSetor", {}, 220);
    chksetor = filtro(selecao, "chksetor", QStringLiteral("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    edtTransp2 = lista(selecao, "edtTransp2", {});
    chkTransp2 = filtro(selecao, "chkTransp2", QStringLiteral("Transportador"), {edtTransp2}, false);
    linha(chkTransp2, {edtTransp2});
    // Eleven filters leave l at 11, again the empty row that takes the spare height.
    g->setRowStretch(l, 1);
    h->addWidget(selecao, 1);

    auto* direita = new QVBoxLayout;
    edtFat2 = listaFixa(aba, "edtFat2", {QStringLiteral("Faturado"), QString::fromUtf8("Não faturado")});
    chkFat2 = filtro(aba, "chkFat2", QStringLiteral("Faturamento"), {edtFat2});
    edtOpe2 = listaFixa(aba, "edtOpe2", {QStringLiteral("Venda"), QString::fromUtf8("Devolução"), QStringLiteral("Condicional")});
    chkOpe2 = filtro(aba, "chkOpe2", QString::fromUtf8("Operação"), {edtOpe2});
    // leOpcoesItens maps these rows by position to the cost bases: 0 average, 1 original, 2
    // purchase plus charges. The selected row's text is also passed on to the report, so wording
    // and order both matter.
    lstCompararCompra = listaFixa(aba, "lstCompararCompra",
                                  {QString::fromUtf8("Custo médio"), QStringLiteral("Valor original compra"), QStringLiteral("Valor Compra + Encargos")});
    chkCompararCompra = filtro(aba, "chkCompararCompra", QStringLiteral("Comparar compra"), {lstCompararCompra});
    // The comparison prints values.
    connect(chkCompararCompra, &QCheckBox::toggled, this, [this](bool ligado) {
        // Acts when the comparison is switched on. Switching it off does not bring back the
        // earlier state of "Não mostrar valores".
        if (ligado)
            chkValor2->setChecked(false);
    });
    // The casts give the braced list a single element type; checkboxes and list widgets mixed
    // together would not let the compiler deduce one.
    for (QWidget* w : {static_cast<QWidget*>(chkFat2), static_cast<QWidget*>(edtFat2), static_cast<QWidget*>(chkOpe2),
                       static_cast<QWidget*>(edtOpe2), static_cast<QWidget*>(chkCompararCompra), static_cast<QWidget*>(lstCompararCompra)})
        direita->addWidget(w);
    direita->addStretch();
    h->addLayout(direita);
    return aba;
}

// Supplies the window's context to the shared search, so the button handlers give just the target
// list and the search terms.
void TMrgCondicional::buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela)
{
    escolheBuscado(m_ctx, destino, tipo, padrao, campo, tabela);
}

// Brings the window to its starting state: button images, the options that come from settings, the
// database lists and the front tab. Running it again overwrites both "Não mostrar valores" boxes
// and reloads the lists, so nothing the user chose there should be expected to survive.
void TMrgCondicional::padroes()
{
    // Without a dialog helper in use the buttons simply get no image or hint here; the rest of the
    // defaults still load.
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        for (auto [b, dica] : {std::pair{btnCliente1, "Localizar cliente"}, {btnVendedor1, "Localizar vendedor"},
                               {btnLoadTransp1, "Localizar transportador"}})
            u->configuraImagemSpeed(b, QStringLiteral("ico-search.bmp"), QString::fromUtf8(dica));
    ConfigGeralStore* c = m_ctx.config;
    // One setting drives the box on both tabs. With no settings store the expression is false, so
    // values are shown; the composed-product test below falls back to false in the same way and
    // keeps its option hidden.
    const bool semValores = c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkVlrUniCond")));
    chkValor->setChecked(semValores);
    chkValor2->setChecked(semValores);
    const bool composto = c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkBotaoFichaProduto")));
    rdMateriaPrima->setVisible(composto);
    // A hidden radio button can still be checked. Moving the choice to "Movimento p/ itens" keeps
    // the group from holding a selection the user cannot see.
    if (!composto && rdMateriaPrima->isChecked())
        rdMovItens->setChecked(true);
    // The customers live in the receivables database, the rest in the main one.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        // Called before the query, which runs on the receivables connection. When no receivables
        // module is available this whole block is skipped and the two customer lists are left as
        // they were.
        r->dtmConectBanco(true);
        const auto clientes = itens(r->dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME"));
        recarrega(edtCliente1, clientes);
        recarrega(edtCliente2, clientes);
    }
    // The lists come from the main connection, while the reports in executa read through
    // dtbAplicativoMrg, so filling them does not depend on novoRetrato.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    // Queried once and loaded into both tabs, so the two seller lists offer the same people in the
    // same order; the carriers below follow the same pattern.
    const auto vendedores = itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    recarrega(edtVendedor1, vendedores);
    recarrega(edtVendedor2, vendedores);
    const auto transportadores = itens(db, QStringLiteral("select COD_TRA, NOME_TRA from TRANSPORTADORES order by NOME_TRA"));
    recarrega(edtTransp1, transportadores);
    recarrega(edtTransp2, transportadores);
    // Distinct names are selected because many departments can share a sector, and null names are
    // left out as they would give an entry with nothing to choose.
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
    // The front tab decides which report executa runs, so this also makes the coupon report the
    // default.
    PageCompras->setCurrentWidget(TabNotas);
}

// Reads the coupon tab from top to bottom and stops at the first filter that is on but has no
// usable value: the user sees one message and the caller gets nullopt. Filters that are off are
// not assigned and keep their initial state in the structure.
std::optional<OpcoesPacotes> TMrgCondicional::leOpcoes()
{
    OpcoesPacotes o;
    FiltroPacotes& f = o.filtro;
    // Shows the message and yields the empty result in one step, so each check can refuse with a
    // single return.
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesPacotes> {
        avisa(texto);
        return std::nullopt;
    };
    // A list with nothing selected has index -1 and gives nullopt; otherwise the code stored with
    // the item is returned. Selecting an entry whose code is 42 gives 42, whatever its text says.
    auto escolhido = [](QComboBox* c) { return c->currentIndex() >= 0 ? std::optional<int>(c->currentData().toInt()) : std::nullopt; };
    // The assignment inside the condition is intended. If the box is off, the && stops before it
    // and the filter stays unset; if it is on, the code is stored and then tested for presence.
    // The test is on the optional, not the number, so a code of 0 counts as chosen.
    if (chkCliente1->isChecked() && !(f.cliente = escolhido(edtCliente1)))
        return recusa(msgFiltro(chkCliente1->text(), "escolha o cliente."));
    if (chkVendedor1->isChecked() && !(f.vendedor = escolhido(edtVendedor1)))
        return recusa(msgFiltro(chkVendedor1->text(), "escolha o vendedor."));
    if (chkNumero->isChecked()) {
        const auto n1 = inteiroDigitado(edtNumero->text());
        const auto n2 = inteiroDigitado(edtNumero2->text());
        // Both ends are required: one readable number is not taken as an open range, and the pair
        // is stored only after both have been read.
        if (!n1 || !n2)
            return recusa(msgFiltro(chkNumero->text(), "informe os dois números em números inteiros."));
        f.numeros = std::pair{*n1, *n2};
    }
    if (chkDataEmi->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        // The same rule holds for the dates: if either does not read, the run is refused instead
        // of being limited on one side.
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.datas = std::pair{*d1, *d2};
    }
    // Stores the list row, not a code from the database; its meaning rests on the order given in
    // montaAbaPacotes. The operation below works the same way.
    if (chkFat->isChecked())
        f.faturamento = edtFat->currentRow();
    if (chkOpe->isChecked())
        f.operacao = edtOpe->currentRow();
    if (chkTransp1->isChecked() && !(f.transportador = escolhido(edtTransp1)))
        return recusa(msgFiltro(chkTransp1->text(), "escolha o transportador."));
    f.pedidos = chkPedidos->isChecked();
    // Date is the fallback: it applies when neither of the other two orders is checked, so rdData
    // itself is not consulted.
    f.ordem = rdNroNota->isChecked() ? OrdemPacotes::Numero : rdRef1->isChecked() ? OrdemPacotes::Referencia : OrdemPacotes::Data;
    o.comItens = rdConfNotaItens->isChecked();
    o.semValores = chkValor->isChecked();
    o.observacoes = chkPrintObs->isChecked();
    return o;
}

// Counterpart of leOpcoes for the product tab, with the same refusal rule. It does not report the
// composed-product choice, which executa reads straight from the radio button.
std::optional<OpcoesItensPacote> TMrgCondicional::leOpcoesItens()
{
    OpcoesItensPacote o;
    FiltroItensPacote& f = o.filtro;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesItensPacote> {
        avisa(texto);
        return std::nullopt;
    };
    auto escolhido = [](QComboBox* c) { return c->currentIndex() >= 0 ? std::optional<int>(c->currentData().toInt()) : std::nullopt; };
    // Returns a pair when both ends read as integers, otherwise nullopt, which lets the number and
    // code ranges use the same assign-and-test form as the lists. Typing 5 and 9 gives the pair 5,
    // 9.
    auto intervalo = [](QLineEdit* a, QLineEdit* b) -> std::optional<std::pair<int, int>> {
        const auto n1 = inteiroDigitado(a->text());
        const auto n2 = inteiroDigitado(b->text());
        if (!n1 || !n2)
            return std::nullopt;
        return std::pair{*n1, *n2};
    };
    // Separates "filter off" (nullopt) from "filter on" (the text with outer blanks removed). A
    // ticked filter with a blank field therefore still counts as on, with an empty text, and is
    // not refused like the look-up filters.
    auto prefixo = [](QCheckBox* k, QLineEdit* e) { return k->isChecked() ? std::optional<QString>(e->text().trimmed()) : std::nullopt; };
    if (chkCliente2->isChecked() && !(f.cliente = escolhido(edtCliente2)))
        return recusa(msgFiltro(chkCliente2->text(), "escolha o cliente."));
    if (chkVendedor2->isChecked() && !(f.vendedor = escolhido(edtVendedor2)))
        return recusa(msgFiltro(chkVendedor2->text(), "escolha o vendedor."));
    if (chkSetor2->isChecked())
        f.departamentos = departamentos();
    if (chkNota2->isChecked() && !(f.numeros = intervalo(edtNota2, edtNota22)))
        return recusa(msgFiltro(chkNota2->text(), "informe os dois números em números inteiros."));
    if (chkCodRed2->isChecked() && !(f.codigos = intervalo(edtCodRed2, edtCodRed22)))
        return recusa(msgFiltro(chkCodRed2->text(), "informe os dois códigos em números inteiros."));
    if (chkDataEmi2->isChecked()) {
        const auto d1 = dataDigitada(edtDataEmi1->text());
        const auto d2 = dataDigitada(edtDataEmi2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkDataEmi2->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.datas = std::pair{*d1, *d2};
    }
    f.nome = prefixo(chkNomePro2, edtProduto2);
    f.barras = prefixo(chkCodBar2, edtCodBar2);
    f.localizacao = prefixo(chkLocaliz, edtLocaliz);
    if (chkFat2->isChecked())
        f.faturamento = edtFat2->currentRow();
    if (chkOpe2->isChecked())
        f.operacao = edtOpe2->currentRow();
    if (chkTransp2->isChecked() && !(f.transportador = escolhido(edtTransp2)))
        return recusa(msgFiltro(chkTransp2->text(), "escolha o transportador."));
    if (chksetor->isChecked()) {
        // Checked by hand because the value wanted is the displayed name, whereas escolhido would
        // return the item's stored data as a number.
        if (edtSetor->currentIndex() < 0)
            return recusa(msgFiltro(chksetor->text(), "escolha o setor."));
        f.setor = edtSetor->currentText();
    }
    // Taken from the box on the coupon tab; the product tab has none of its own. A tick left there
    // also restricts the product reports.
    f.pedidos = chkPedidos->isChecked();
    // Tested in turn, with product name as the fallback when none of the three others is checked.
    f.ordem = rdCodBar->isChecked()   ? OrdemItensPacote::Barras
              : rdCodRed->isChecked() ? OrdemItensPacote::Codigo
              : rdRef2->isChecked()   ? OrdemItensPacote::Referencia
                                      : OrdemItensPacote::Nome;
    // Each flag looks at one radio button and the alternative is implied: "Por produto" is
    // porDepartamento false, and totalizador is false for the item movement and for the
    // composed-product choice alike.
    o.porDepartamento = rdSetor->isChecked();
    o.totalizador = rdTotalItens->isChecked();
    o.semValores = chkValor2->isChecked();
    if (chkCompararCompra->isChecked()) {
        const int e = lstCompararCompra->currentRow();
        // Any row other than 0 or 1 means purchase plus charges, including -1 when nothing is
        // selected.
        o.comparar = e == 0 ? BaseCusto::Medio : e == 1 ? BaseCusto::Original : BaseCusto::CompraEncargos;
        // Repeats that fallback for the caption so text and cost basis agree. Row 1 gives item 1;
        // row -1 fails the range test and gives item 2, which also avoids asking the list for an
        // item that does not exist.
        o.textoComparacao = lstCompararCompra->item(e >= 0 && e < 2 ? e : 2)->text();
    }
    return o;
}

// Runs the report of the tab in front. The flag is unnamed because both reports print the same way
// whatever its value. The order matters: options are read first, so a refused filter returns
// before novoRetrato or the print layout is touched.
void TMrgCondicional::executa(bool)
{
    if (PageCompras->currentWidget() == TabProd) {
        const auto o = leOpcoesItens();
        if (!o)
            return;
        // Has to come before the print call, which reads through dtbAplicativoMrg; moved after it,
        // the report would work on the earlier view of the data.
        novoRetrato(m_aplicativo);
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
        // isHidden reflects the setVisible call made in padroes for this button itself, while
        // isVisible would also depend on its parents being shown. The composed-product report gets
        // the same options as the item reports, including flags it was not chosen by.
        if (!rdMateriaPrima->isHidden() && rdMateriaPrima->isChecked())
            imprimeComposto(m, b, *o);
        else
            imprimeItensPacotes(m, b, *o);
        return;
    }
    const auto o = leOpcoes();
    if (!o)
        return;
    // Same sequence as the product branch, with the coupon options; "Conferência de cupons c/
    // itens" is not a separate call but the comItens flag inside them.
    novoRetrato(m_aplicativo);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimePacotes(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, *o);
}
