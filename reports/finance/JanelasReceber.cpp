/*
 * Runs two report windows, accounts receivable and customer statements, and supplies the small
 * helpers that these and the forecast windows share. A run reads the controls into filter and
 * option objects, stops at the first refused value, opens the report connection if it is closed,
 * and then picks the print function by the chosen model. In the accounts window leClientes and
 * leTitulos do the reading for the first tab, and executaProdutos handles the second on its own.
 * Lists of sellers, departments, categories and customers are loaded by padroes, so the
 * constructors leave those combo boxes empty.
 */
#include "JanelasReceber.h"


#include "CartasCobranca.h"
#include "DocumentoRolo.h"
#include "PecasJanela.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <platform/db/Query.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::receber;
using vk::Decimal;

namespace {

// These queries select a code first and a caption second. The order matters: the filters later
// take the code from the combo box's item data, while the user sees the caption.
const QString kCategorias = QStringLiteral("select CONTROL, CATEGORIA from CATCLIENTES order by CATEGORIA");
const QString kVendedores = QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN");
const QString kDepartamentos = QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP");
// Customers with code zero or below are left out, so they cannot be picked in the products tab.
const QString kClientes = QStringLiteral("select CODIGO, NOME from CLIENTES where CODIGO > 0 order by NOME");

// The offset is in days and may be negative: -30 gives the date thirty days ago, and no argument
// gives today.
QString hojeTexto(int dias = 0)
{
    return vk::relatorios::data(QDate::currentDate().addDays(dias));
}

} // namespace

// ---- "Contas a receber" ----

TmrgClientesAtraso::TmrgClientesAtraso(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgClientesAtraso"), QStringLiteral("Contas a receber"), true, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de contas a receber")),
      m_receber(receber), m_aplicativo(aplicativo)
{
    QWidget* area = corpo->parentWidget();
    pgcRelatorios = new QTabWidget(area);
    pgcRelatorios->setObjectName(QStringLiteral("pgcRelatorios"));
    corpo->addWidget(pgcRelatorios);

    // First tab.
    auto* aba = new QWidget;
    pgcRelatorios->addTab(aba, QStringLiteral("Contas a Receber"));
    auto* v = new QVBoxLayout(aba);
    v->addWidget(new QLabel(QString::fromUtf8("Seleção de dados"), aba));
    rdNome = opcao(aba, "rdNome", QStringLiteral("Nome"));
    rdCodigo = opcao(aba, "rdCodigo", QString::fromUtf8("Código"));
    rdRelatorio = opcao(aba, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdTotalizador = opcao(aba, "rdTotalizador", QStringLiteral("Totalizador"));
    rdCartas = opcao(aba, "rdCartas", QStringLiteral("Cartas"));
    rdBoletos = opcao(aba, "rdBoletos", QStringLiteral("Boletos em aberto"));
    rdCapitalizado = opcao(aba, "rdCapitalizado", QStringLiteral("Capitalizado"));
    rdNaoCapitalizado = opcao(aba, "rdNaoCapitalizado", QString::fromUtf8("Não capitalizado"));
    rdNaoCalcular = opcao(aba, "rdNaoCalcular", QString::fromUtf8("Não calcular"));
    edtJuro = edita(aba, "edtJuro", 70, 10);
    edtJuro->setText(QStringLiteral("0"));
    // The rate is read on each run of this tab, whatever interest option is chosen, so its box is
    // enabled from the start and holds 0.
    edtJuro->setEnabled(true);
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(aba, QStringLiteral("Ordem"), {rdNome, rdCodigo}));
    topo->addWidget(grupo(aba, QStringLiteral("Modelo"), {rdRelatorio, rdTotalizador, rdCartas, rdBoletos}));
    QGroupBox* juros = grupo(aba, QStringLiteral("Juros"), {rdCapitalizado, rdNaoCapitalizado, rdNaoCalcular});
    // The cast is unchecked and relies on grupo giving its box a vertical layout. If grupo changes
    // its layout type, this line must change with it.
    static_cast<QVBoxLayout*>(juros->layout())
        ->addWidget(emLinha(juros, {new QLabel(QStringLiteral("Valor juro ao dia"), juros), edtJuro, new QLabel(QStringLiteral("%"), juros)}));
    topo->addWidget(juros);
    rdM1 = opcao(aba, "rdM1", QStringLiteral("Carta modelo 1"));
    rdM2 = opcao(aba, "rdM2", QStringLiteral("Carta modelo 2"));
    rdM3 = opcao(aba, "rdM3", QStringLiteral("Carta modelo 3"));
    // None of the three is chosen at start: the third letter is the default.
    auto* cartas = new QGroupBox(QStringLiteral("Cartas"), aba);
    auto* lc = new QVBoxLayout(cartas);
    auto* bc = new QButtonGroup(cartas);
    // The radios are moved into the box and joined in one button group, so choosing a letter
    // clears the other two and does not affect the models or interest options.
    for (QRadioButton* r : {rdM1, rdM2, rdM3}) {
        r->setParent(cartas);
        lc->addWidget(r);
        bc->addButton(r);
    }
    auto* colunaCartas = new QVBoxLayout;
    colunaCartas->addWidget(cartas);
    topo->addLayout(colunaCartas);
    // Declared here but created after the two filter columns, when it is inserted into the top row
    // that already exists.
    QGroupBox* opcoes = nullptr;
    panBoleto = new QGroupBox(aba);
    panBoleto->setObjectName(QStringLiteral("panBoleto"));
    edtBancos = new QComboBox(panBoleto);
    edtBancos->setObjectName(QStringLiteral("edtBancos"));
    // The first three characters of each caption are data: executa cuts them off and reads them as
    // a number, so "041 Banrisul" becomes 41. A new entry must keep three digits at the front.
    edtBancos->addItems({QStringLiteral("001 Banco do Brasil"), QStringLiteral("041 Banrisul"), QStringLiteral("104 Caixa E.F."),
                         QStringLiteral("341 Itau"), QStringLiteral("748 Sicredi"), QStringLiteral("237 Bradesco")});
    chkBancos = filtro(panBoleto, "chkBancos", QStringLiteral("Bancos"), {edtBancos});
    auto* pb = new QHBoxLayout(panBoleto);
    pb->addWidget(chkBancos);
    pb->addWidget(edtBancos);
    // Hidden because the slips model is not the starting choice; the connection below shows the
    // panel when that radio is chosen and hides it again when another is.
    panBoleto->hide();
    colunaCartas->addWidget(panBoleto);
    topo->addStretch();
    v->addLayout(topo);
    connect(rdBoletos, &QRadioButton::toggled, panBoleto, &QWidget::setVisible);

    auto* colunas = new QHBoxLayout;
    auto* esquerda = new QGroupBox(QStringLiteral("Cliente"), aba);
    Grade ge{new QGridLayout(esquerda), esquerda};
    EdtData = edita(esquerda, "EdtData", 100, 10);
    EdtData->setEnabled(true);
    edtDias = edita(esquerda, "edtDias", 50, 5);
    edtDias->setText(QStringLiteral("0"));
    edtDias->setEnabled(true);
    ge.linha(new QLabel(QStringLiteral("Data limite"), esquerda), {EdtData});
    ge.linha(new QLabel(QString::fromUtf8("Dias de tolerância"), esquerda), {edtDias});
    EdtCodigo = edita(esquerda, "EdtCodigo", 90, 10);
    EdtCodigo->setText(QStringLiteral("0"));
    chkCodigo = filtro(esquerda, "chkCodigo", QString::fromUtf8("Código do cliente"), {EdtCodigo});
    ge.linha(chkCodigo, {EdtCodigo});
    EdtCategoria = lista(esquerda, "EdtCategoria", {}, 220);
    chkCategoria = filtro(esquerda, "chkCategoria", QStringLiteral("Categoria do cliente"), {EdtCategoria});
    ge.linha(chkCategoria, {EdtCategoria});
    EdtNome = edita(esquerda, "EdtNome", 260, 60);
    maiusculas(EdtNome);
    chkNome = filtro(esquerda, "chkNome", QStringLiteral("Nome do cliente"), {EdtNome});
    // The filter works by name, so the code found is translated first. No name back, as for an
    // inactive customer, keeps what was typed.
    btnCliente = botaoBusca(esquerda, "btnCliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString nome = nomeDoCliente(codigo);
        if (!nome.isEmpty()) EdtNome->setText(nome);
    });
    ge.linha(chkNome, {EdtNome, btnCliente});
    edtCidade = edita(esquerda, "edtCidade", 220, 50);
    maiusculas(edtCidade);
    chkCidade = filtro(esquerda, "chkCidade", QStringLiteral("Cidade do cliente"), {edtCidade});
    ge.linha(chkCidade, {edtCidade});
    edtEstado = lista(esquerda, "edtEstado", estados(), 80);
    chkEstado = filtro(esquerda, "chkEstado", QStringLiteral("Estado do cliente"), {edtEstado});
    ge.linha(chkEstado, {edtEstado});
    edtCredito = new QListWidget(esquerda);
    edtCredito->setObjectName(QStringLiteral("edtCredito"));
    // Each item inserts itself into the list given as its parent, which then owns it. The leading
    // digit is what leClientes sends to the filter, so it must stay the first character.
    for (const char* c : {"1 Liberado", "2 Restrito", "3 Bloqueado", "4 Negativado SPC"}) {
        auto* i = new QListWidgetItem(QLatin1String(c), edtCredito);
        i->setCheckState(Qt::Unchecked);
    }
    edtCredito->setFixedSize(170, 80);
    chkCredito = filtro(esquerda, "chkCredito", QString::fromUtf8("Crédito do cliente"), {edtCredito});
    ge.linha(chkCredito, {edtCredito});
    rdAtivo = opcao(esquerda, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(esquerda, "rdInativo", QStringLiteral("Inativo"));
    QGroupBox* ativo = grupoEmLinha(esquerda, {rdAtivo, rdInativo});
    chkAtivo = filtro(esquerda, "chkAtivo", QStringLiteral("Cliente Ativo / Inativo"), {ativo}, false);
    // Ticked at the start, so the report covers either active or inactive customers until the user
    // unticks it.
    chkAtivo->setChecked(true);
    ge.linha(chkAtivo, {ativo});
    colunas->addWidget(esquerda, 1);

    auto* direita = new QGroupBox(QStringLiteral("Parcelas"), aba);
    Grade gd{new QGridLayout(direita), direita};
    chkAtraso = new QCheckBox(QStringLiteral("Somente clientes em atraso"), direita);
    chkAtraso->setObjectName(QStringLiteral("chkAtraso"));
    gd.linha(chkAtraso, {});
    edtVen = lista(direita, "edtVen", {}, 220);
    chkVendedores = filtro(direita, "chkVendedores", QStringLiteral("Vendedores"), {edtVen});
    gd.linha(chkVendedores, {edtVen});
    edtDataEm1 = edita(direita, "edtDataEm1", 95, 10);
    edtDataEm2 = edita(direita, "edtDataEm2", 95, 10);
    chkEmissao = filtro(direita, "chkEmissao", QString::fromUtf8("Data de emissão"), {edtDataEm1, edtDataEm2});
    gd.linha(chkEmissao, {edtDataEm1, new QLabel(QStringLiteral("a"), direita), edtDataEm2});
    edtDataVen1 = edita(direita, "edtDataVen1", 95, 10);
    edtDataVen2 = edita(direita, "edtDataVen2", 95, 10);
    chkVencimento = filtro(direita, "chkVencimento", QStringLiteral("Data de vencimento"), {edtDataVen1, edtDataVen2});
    gd.linha(chkVencimento, {edtDataVen1, new QLabel(QStringLiteral("a"), direita), edtDataVen2});
    edtBoletos = new QComboBox(direita);
    edtBoletos->setObjectName(QStringLiteral("edtBoletos"));
    // The position carries the meaning: leTitulos takes index 0 as issued and the other as not
    // issued. Reordering the entries would invert the filter.
    edtBoletos->addItems({QStringLiteral("Emitidos"), QString::fromUtf8("Não emitidos")});
    chkBoletos = filtro(direita, "chkBoletos", QStringLiteral("Boletos emitidos"), {edtBoletos}, false);
    gd.linha(chkBoletos, {edtBoletos});
    edtCod2 = edita(direita, "edtCod2", 70, 10);
    edtCod2->setText(QStringLiteral("0"));
    chkEmpresa = filtro(direita, "chkEmpresa", QString::fromUtf8("Código da empresa"), {edtCod2});
    gd.linha(chkEmpresa, {edtCod2});
    rd1Operador = opcao(direita, "rd1Operador", QString::fromUtf8("Caixa do 1º operador"));
    rd2Operador = opcao(direita, "rd2Operador", QString::fromUtf8("Caixa do 2º operador"));
    QGroupBox* operador = grupo(direita, QString(), {rd1Operador, rd2Operador});
    chkOperador = filtro(direita, "chkOperador", QStringLiteral("Operador de caixa"), {operador}, false);
    gd.linha(chkOperador, {operador});
    edtValor = edita(direita, "edtValor", 110, 18);
    chkValor = filtro(direita, "chkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    gd.linha(chkValor, {edtValor});
    edtValorIgual = edita(direita, "edtValorIgual", 110, 18);
    chkValorIgual = filtro(direita, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    gd.linha(chkValorIgual, {edtValorIgual});
    edtTotal = edita(direita, "edtTotal", 110, 18);
    chkTotal = filtro(direita, "chkTotal", QStringLiteral("Valor total acima de"), {edtTotal}, false);
    gd.linha(chkTotal, {edtTotal});
    colunas->addWidget(direita, 1);

    opcoes = new QGroupBox(QString::fromUtf8("Opções"), aba);
    // The top row holds five entries by now: order, model, interest, the letters column and the
    // stretch. Inserting at 5 - 1 = 4 puts the options before the stretch, so they stay beside the
    // other groups and are not pushed to the right edge.
    topo->insertWidget(topo->count() - 1, opcoes);
    auto* vo = new QVBoxLayout(opcoes);
    // Captions go through fromUtf8 because some have accents; the object names are plain ASCII.
    // The lambda holds the options box by reference, which is why that box is created first.
    auto marca = [&](const char* nome, const char* legenda) {
        auto* c = new QCheckBox(QString::fromUtf8(legenda), opcoes);
        c->setObjectName(QLatin1String(nome));
        vo->addWidget(c);
        return c;
    };
    chkProdutosVenda = marca("chkProdutosVenda", "Imprimir produtos venda");
    chkEndereco = marca("chkEndereco", "Imprimir endereço / CPF / CNPJ");
    chkHistorico = marca("chkHistorico", "Imprimir histórico");
    chkExpandido = marca("chkExpandido", "Imprimir cabecalho de cliente expandido");
    vo->addStretch();
    v->addLayout(colunas);
    v->addStretch();

    // Second tab.
    auto* aba2 = new QWidget;
    pgcRelatorios->addTab(aba2, QString::fromUtf8("Relatório por produtos"));
    auto* v2 = new QVBoxLayout(aba2);
    v2->addWidget(new QLabel(QString::fromUtf8("Seleção de dados"), aba2));
    auto* topo2 = new QHBoxLayout;
    // The order and model of this tab have one choice each, so the radios get no member and
    // executaProdutos does not ask for them.
    topo2->addWidget(grupo(aba2, QStringLiteral("Ordem"), {opcao(aba2, "rdNomeProduto", QStringLiteral("Nome do produto"))}));
    topo2->addWidget(grupo(aba2, QStringLiteral("Modelo"), {opcao(aba2, "rdRelatorioProdutos", QString::fromUtf8("Relatório"))}));
    topo2->addStretch();
    v2->addLayout(topo2);
    auto* sel2 = new QGroupBox(QStringLiteral("Filtros"), aba2);
    Grade g2{new QGridLayout(sel2), sel2};
    edtProd = edita(sel2, "edtProd", 300, 50);
    maiusculas(edtProd);
    chkProd = filtro(sel2, "chkProd", QStringLiteral("Nome do produto"), {edtProd});
    g2.linha(chkProd, {edtProd});
    edtDepartamento = lista(sel2, "edtDepartamento", {}, 250);
    chkDepartamento = filtro(sel2, "chkDepartamento", QStringLiteral("Departamento"), {edtDepartamento});
    g2.linha(chkDepartamento, {edtDepartamento});
    rdProdutos = opcao(sel2, "rdProdutos", QStringLiteral("Produtos "));
    rdServicos = opcao(sel2, "rdServicos", QString::fromUtf8("Serviços"));
    QGroupBox* tipo = grupoEmLinha(sel2, {rdProdutos, rdServicos});
    chkProdutos = filtro(sel2, "chkProdutos", QStringLiteral("Produtos"), {tipo});
    g2.linha(chkProdutos, {tipo});
    edtCliente1 = lista(sel2, "edtCliente1", {}, 300);
    chkCliente = filtro(sel2, "chkCliente", QStringLiteral("Cliente"), {edtCliente1});
    g2.linha(chkCliente, {edtCliente1});
    edtData1 = edita(sel2, "edtData1", 100, 10);
    edtData2 = edita(sel2, "edtData2", 100, 10);
    chkData = filtro(sel2, "chkData", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    g2.linha(chkData, {edtData1, new QLabel(QStringLiteral("a"), sel2), edtData2});
    edtVend2 = lista(sel2, "edtVend2", {}, 250);
    chkVendedor = filtro(sel2, "chkVendedor", QStringLiteral("Vendedor"), {edtVend2});
    g2.linha(chkVendedor, {edtVend2});
    edtDatav1 = edita(sel2, "edtDatav1", 100, 10);
    edtdatav2 = edita(sel2, "edtdatav2", 100, 10);
    chkDataV = filtro(sel2, "chkDataV", QStringLiteral("Data de vencimento"), {edtDatav1, edtdatav2});
    g2.linha(chkDataV, {edtDatav1, new QLabel(QStringLiteral("a"), sel2), edtdatav2});
    v2->addWidget(sel2);
    v2->addStretch();
    resize(1180, 660);
}

// Categories and customers come from the receivables database, sellers and departments from the
// application one. The sellers are read twice, once for the combo box of each tab. These lists use
// the ordinary connections, not the report connections that the runs read from.
void TmrgClientesAtraso::padroes()
{
    EdtData->setText(hojeTexto());
    recarrega(EdtCategoria, itens(m_receber.dtbReceber, kCategorias));
    recarrega(edtVen, itens(m_aplicativo.dtbAplicativo, kVendedores));
    recarrega(edtVend2, itens(m_aplicativo.dtbAplicativo, kVendedores));
    recarrega(edtDepartamento, itens(m_aplicativo.dtbAplicativo, kDepartamentos));
    recarrega(edtCliente1, itens(m_receber.dtbReceber, kClientes));
}

// Returns false once it has shown a message, so the caller must not add another. The filter may be
// half filled by then and has to be dropped.
bool TmrgClientesAtraso::leClientes(FiltroClientes& f)
{
    if (chkCodigo->isChecked()) {
        const auto c = inteiroDigitado(EdtCodigo->text());
        if (!c) {
            avisa(msgInteiro(chkCodigo->text()));
            return false;
        }
        f.codigo = *c;
    }
    if (chkCategoria->isChecked()) {
        // Index -1 means nothing is selected; without the test the code would be read from an
        // empty item and come out as 0.
        if (EdtCategoria->currentIndex() < 0) {
            avisa(QStringLiteral("Categoria do cliente: escolha a categoria."));
            return false;
        }
        f.categoria = EdtCategoria->currentData().toInt();
    }
    if (chkNome->isChecked())
        f.nome = EdtNome->text().trimmed();
    if (chkCidade->isChecked())
        f.cidade = edtCidade->text().trimmed();
    if (chkEstado->isChecked()) {
        if (edtEstado->currentIndex() < 0) {
            avisa(QStringLiteral("Estado do cliente: escolha o estado."));
            return false;
        }
        f.uf = edtEstado->currentData().toString();
    }
    if (chkCredito->isChecked()) {
        // This local list hides the estados function inside the block. It collects the first
        // character of each ticked line: with Restrito and Negativado SPC ticked it holds "2" and
        // "4".
        QStringList estados;
        for (int i = 0; i < edtCredito->count(); ++i)
            if (edtCredito->item(i)->checkState() == Qt::Checked)
                estados << edtCredito->item(i)->text().left(1);
        // A ticked filter with no situation marked is refused, so an empty list never reaches the
        // query as a condition.
        if (estados.isEmpty()) {
            avisa(QString::fromUtf8("Crédito do cliente: marque ao menos uma situação."));
            return false;
        }
        f.creditos = estados;
    }
    if (chkAtivo->isChecked())
        f.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    // Written whether or not a filter is ticked: true sorts by name, false by code.
    f.ordemNome = rdNome->isChecked();
    return true;
}

// Keeps the same contract as leClientes: false means the user has already been told. The limit
// arrives already read, because the run needs it even when the overdue filter is off.
bool TmrgClientesAtraso::leTitulos(FiltroTitulos& f, const QDate& limite)
{
    // The limit becomes a filter just when overdue customers are asked for; otherwise it is used
    // solely as the run's limit date.
    if (chkAtraso->isChecked())
        f.vencidosAntes = limite;
    if (chkVendedores->isChecked()) {
        if (edtVen->currentIndex() < 0) {
            avisa(QStringLiteral("Vendedores: escolha o vendedor."));
            return false;
        }
        f.vendedor = edtVen->currentData().toInt();
    }
    // The issue and due ranges go through the same steps, the last tuple entry saying where the
    // pair is stored. A ticked range needs both ends, and the message takes its name from the
    // box's own caption.
    for (auto [c, e1, e2, alvo] : {std::tuple{chkEmissao, edtDataEm1, edtDataEm2, &f.emissao}, std::tuple{chkVencimento, edtDataVen1, edtDataVen2, &f.vencimento}}) {
        if (!c->isChecked())
            continue;
        const auto de = dataDigitada(e1->text());
        const auto ate = dataDigitada(e2->text());
        if (!de || !ate) {
            avisa(msgData(c->text()));
            return false;
        }
        *alvo = std::pair{*de, *ate};
    }
    // Compares with the position of the first entry, so this line and the order of the entries in
    // the constructor go together.
    if (chkBoletos->isChecked())
        f.boletosEmitidos = edtBoletos->currentIndex() == 0;
    if (chkEmpresa->isChecked()) {
        const auto c = inteiroDigitado(edtCod2->text());
        if (!c) {
            avisa(msgInteiro(chkEmpresa->text()));
            return false;
        }
        f.empresa = *c;
    }
    if (chkOperador->isChecked())
        f.segundoOperador = rd2Operador->isChecked();
    return true;
}

// Serves both tabs and four models. The common values are read before the model is looked at, so a
// wrong tolerance or rate also stops the letters and the slips, not just the main report.
void TmrgClientesAtraso::executa(bool planilha)
{
    // Tab 1 is the products tab, counted from zero in the order the constructor adds them.
    if (pgcRelatorios->currentIndex() == 1)
        return executaProdutos(planilha);
    // The letters have no sheet.
    if (planilha && rdCartas->isChecked())
        return;
    const auto limite = dataDigitada(EdtData->text());
    if (!limite)
        return avisa(msgData(QStringLiteral("Data limite")));
    const auto dias = inteiroDigitado(edtDias->text());
    if (!dias)
        return avisa(msgInteiro(QString::fromUtf8("Dias de tolerância")));
    const auto taxa = valorDigitado(edtJuro->text(), 4);
    if (!taxa)
        return avisa(QString::fromUtf8("Valor juro ao dia: informe a taxa em números (ex.: 0,33)."));
    OpcoesAtraso o;
    // The second reader does not run if the first refuses, so the user gets one message at a time.
    if (!leClientes(o.clientes) || !leTitulos(o.titulos, *limite))
        return;
    // The three targets must share one type, as the tuples form a single initializer list. The
    // loop stops at the first bad amount and names it by the caption of its box.
    for (auto [c, e, alvo] : {std::tuple{chkValor, edtValor, &o.parcelasAcimaDe}, std::tuple{chkValorIgual, edtValorIgual, &o.parcelasIguais},
                              std::tuple{chkTotal, edtTotal, &o.saldoAcima}}) {
        if (!c->isChecked())
            continue;
        const auto v = valorDigitado(e->text());
        if (!v)
            return avisa(msgValor(c->text()));
        *alvo = *v;
    }
    o.dataLimite = *limite;
    o.tolerancia = *dias;
    o.taxa = *taxa;
    // Capitalised interest is the fallback: it applies when neither of the other two radios is
    // chosen.
    o.juros = rdNaoCalcular->isChecked() ? Juros::Nenhum : rdNaoCapitalizado->isChecked() ? Juros::Simples : Juros::Capitalizado;
    o.totalizador = rdTotalizador->isChecked();
    o.produtosVenda = chkProdutosVenda->isChecked();
    o.enderecoDocumento = chkEndereco->isChecked();
    o.historico = chkHistorico->isChecked();
    o.cabecalhoExpandido = chkExpandido->isChecked();
    o.nfePendentes = vk::vendas::notasForaDasVendas(m_ctx, false).pendentes;
    // A connection that is already open is kept; just a closed one is opened. Both databases are
    // needed because the main report takes a reading from each.
    if (!m_receber.dtbReceberMrg.connected())
        m_receber.dtmConectBancoMrg(true);
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    const Leitura receber{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg};
    const Leitura aplicativo{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    if (rdCartas->isChecked()) {
        OpcoesCartas c;
        // Works on a copy, so clearing the customer code does not alter the options read above. Of
        // the title filters just the due limit is passed on, along with the rate and the interest
        // type.
        c.clientes = o.clientes;
        // The letters list every open instalment, or those due before the cut-off.
        c.clientes.codigo.reset();
        c.vencidosAntes = o.titulos.vencidosAntes;
        c.taxa = o.taxa;
        c.juros = o.juros;
        // Anything other than the first or second radio means letter 3, including the starting
        // state with none chosen.
        c.carta = rdM1->isChecked() ? 1 : rdM2->isChecked() ? 2 : 3;
        // The letters have their own display and return here, before the report mold is created or
        // prepared.
        mostraCartas(montaCartas(receber, m_ctx.gerencia, c));
        return;
    }
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    if (rdBoletos->isChecked()) {
        // Stays without a value when the bank box is unticked, which keeps "no bank chosen" apart
        // from any bank number. A ticked box on "001 Banco do Brasil" gives 1.
        std::optional<int> banco;
        if (chkBancos->isChecked())
            banco = edtBancos->currentText().left(3).toInt();
        imprimeBoletosEmAberto(m, receber, o.clientes, o.titulos, banco);
        return;
    }
    // Passed by pointer so that its value is still there after an exception. It starts at 0, so a
    // message showing 0 means the failure came before any customer code was stored.
    int cliente = 0;
    try {
        imprimeContasAReceber(m, receber, aplicativo, o, &cliente);
    } catch (const RelatorioCancelado&) {
        // A cancelled report is passed on as it is, ahead of the general handler; otherwise
        // cancelling would reach the user as an error in a customer's data.
        throw;
    } catch (const std::exception& e) {
        // The frame drops the half-built report and sheet as it goes out of scope.
        qWarning().noquote() << "contas a receber" << QString::fromUtf8(e.what());
        // The user sees the customer code, which says where to look, while the technical text goes
        // to the log alone.
        avisa(QStringLiteral("Erro com os dados do cliente: ") + QString::number(cliente));
    }
}

// The second tab has its own controls and filter and shares none of the first tab's readings, so
// the limit date, tolerance and rate are not checked here. Both connections are opened after the
// last check.
void TmrgClientesAtraso::executaProdutos(bool planilha)
{
    FiltroPorProdutos f;
    if (chkProd->isChecked())
        f.nome = edtProd->text().trimmed();
    if (chkDepartamento->isChecked()) {
        if (edtDepartamento->currentIndex() < 0)
            return avisa(QStringLiteral("Departamento: escolha o departamento."));
        f.departamento = edtDepartamento->currentData().toInt();
    }
    // False asks for goods and true for services; with the box unticked the field is not written.
    if (chkProdutos->isChecked())
        f.servicos = rdServicos->isChecked();
    if (chkCliente->isChecked()) {
        if (edtCliente1->currentIndex() < 0)
            return avisa(QStringLiteral("Cliente: escolha o cliente."));
        f.cliente = edtCliente1->currentData().toInt();
    }
    if (chkVendedor->isChecked()) {
        if (edtVend2->currentIndex() < 0)
            return avisa(QStringLiteral("Vendedor: escolha o vendedor."));
        f.vendedor = edtVend2->currentData().toInt();
    }
    // Same handling as the ranges of the first tab, but on this tab's date boxes. Either range may
    // be ticked without the other, and a ticked one needs both ends.
    for (auto [c, e1, e2, alvo] : {std::tuple{chkData, edtData1, edtData2, &f.emissao}, std::tuple{chkDataV, edtDatav1, edtdatav2, &f.vencimento}}) {
        if (!c->isChecked())
            continue;
        const auto de = dataDigitada(e1->text());
        const auto ate = dataDigitada(e2->text());
        if (!de || !ate)
            return avisa(msgData(c->text()));
        *alvo = std::pair{*de, *ate};
    }
    if (!m_receber.dtbReceberMrg.connected())
        m_receber.dtmConectBancoMrg(true);
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    imprimePorProdutos(m, Leitura{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, Leitura{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, f);
}

// ---- "Extrato de clientes" ----

TMrgExtratodeClientes::TMrgExtratodeClientes(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgExtratodeClientes"), QStringLiteral("Extrato de clientes"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de extrato de clientes")),
      m_receber(receber)
{
    QWidget* area = corpo->parentWidget();
    rdRelatorio = opcao(area, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdJuros = opcao(area, "rdJuros", QStringLiteral("Juros"));
    rdCreditos = opcao(area, "rdCreditos", QString::fromUtf8("Extrato de Créditos"));
    rdReduzido = opcao(area, "rdReduzido", QString::fromUtf8("Relatório reduzido"));
    rdLimites = opcao(area, "rdLimites", QString::fromUtf8("Extrato dos limites de créditos"));
    rdNome = opcao(area, "rdNome", QStringLiteral("Nome do cliente"));
    rdCodigo = opcao(area, "rdCodigo", QString::fromUtf8("Código do cliente"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QStringLiteral("Modelo"), {rdRelatorio, rdJuros, rdCreditos, rdReduzido, rdLimites}));
    topo->addWidget(grupo(area, QStringLiteral("Ordem"), {rdNome, rdCodigo}));
    topo->addStretch();
    corpo->addLayout(topo);
    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    Grade g{new QGridLayout(sel), sel};
    EdtDataIn = edita(sel, "EdtDataIn", 100, 10);
    EdtDataFim = edita(sel, "EdtDataFim", 100, 10);
    EdtDataIn->setEnabled(true);
    EdtDataFim->setEnabled(true);
    g.linha(new QLabel(QStringLiteral("Extrato entre as datas"), sel), {EdtDataIn, new QLabel(QStringLiteral("a"), sel), EdtDataFim});
    edtCod = edita(sel, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkEmpresa = filtro(sel, "chkEmpresa", QString::fromUtf8("Código da empresa"), {edtCod});
    g.linha(chkEmpresa, {edtCod});
    EdtCodigo = edita(sel, "EdtCodigo", 90, 10);
    chkCodigo = filtro(sel, "chkCodigo", QString::fromUtf8("Código do cliente"), {EdtCodigo});
    g.linha(chkCodigo, {EdtCodigo});
    edtVen = lista(sel, "edtVen", {}, 250);
    chkVendedores = filtro(sel, "chkVendedores", QStringLiteral("Vendedores"), {edtVen});
    // The code found is looked up in the loaded list and selected. If it is not there, findData
    // gives -1 and the present selection is kept, as setting -1 would clear it.
    btnVendedor = botaoBusca(sel, "btnVendedor", QStringLiteral("Localizar vendedor"), QStringLiteral("Vendedor"), [this](int codigo) {
        const int i = edtVen->findData(codigo);
        if (i >= 0) edtVen->setCurrentIndex(i);
    });
    g.linha(chkVendedores, {edtVen, btnVendedor});
    EdtNome = edita(sel, "EdtNome", 300, 60);
    maiusculas(EdtNome);
    chkNome = filtro(sel, "chkNome", QStringLiteral("Nome do cliente"), {EdtNome});
    btncliente = botaoBusca(sel, "btncliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString nome = nomeDoCliente(codigo);
        if (!nome.isEmpty()) EdtNome->setText(nome);
    });
    g.linha(chkNome, {EdtNome, btncliente});
    edtCidades = edita(sel, "edtCidades", 250, 50);
    maiusculas(edtCidades);
    chkCidade = filtro(sel, "chkCidade", QStringLiteral("Cidade do cliente"), {edtCidades});
    g.linha(chkCidade, {edtCidades});
    edtCredito = new QComboBox(sel);
    edtCredito->setObjectName(QStringLiteral("edtCredito"));
    // The digit at the front of each caption is what the filter receives, so it must stay the
    // first character.
    edtCredito->addItems({QStringLiteral("1 - Liberado"), QStringLiteral("2 - Restrito"), QStringLiteral("3 - Bloqueado"), QStringLiteral("4 - Negativado")});
    chkCredito = filtro(sel, "chkCredito", QString::fromUtf8("Crédito de cliente"), {edtCredito});
    g.linha(chkCredito, {edtCredito});
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    QGroupBox* ativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    chkAtivo = filtro(sel, "chkAtivo", QStringLiteral("Cliente Ativo / Inativo"), {ativo}, false);
    chkAtivo->setChecked(true);
    g.linha(chkAtivo, {ativo});
    corpo->addWidget(sel);
    corpo->addStretch();
    // The default sends the composed document to the roll printer. It is a member so that a caller
    // can assign another function and receive the output itself; it must not be left empty, since
    // executa calls it without a test.
    rolo = [](const std::function<void(const EnvioRolo&)>& compoe) { return enviaAoRolo(compoe); };
    resize(760, 560);
}

// The period defaults to the last 30 days. The sellers are loaded if the context has the
// application module; without it the list is not refilled, and with nothing selected a ticked
// seller filter is refused by executa.
void TMrgExtratodeClientes::padroes()
{
    EdtDataIn->setText(hojeTexto(-30));
    EdtDataFim->setText(hojeTexto());
    if (m_ctx.aplicativo)
        recarrega(edtVen, itens(m_ctx.aplicativo->dtbAplicativo, kVendedores));
}

// Five models share this one reading, and each value is checked just where its model uses it. The
// sheet flag is ignored, as the mold is built with a null sheet.
void TMrgExtratodeClientes::executa(bool)
{
    OpcoesExtrato o;
    const bool limites = rdLimites->isChecked();
    // The limits model prints from the customer filter alone, so its run must not be stopped by a
    // blank or wrong period.
    if (!limites) {
        const auto de = dataDigitada(EdtDataIn->text());
        const auto ate = dataDigitada(EdtDataFim->text());
        if (!de || !ate)
            return avisa(msgData(QStringLiteral("Extrato entre as datas")));
        o.de = *de;
        o.ate = *ate;
    }
    FiltroClientes& f = o.clientes;
    // The company applies to the full, reduced and interest models. For credits and limits the box
    // is passed over even if ticked, so a wrong code there is not refused.
    if (chkEmpresa->isChecked() && (rdRelatorio->isChecked() || rdReduzido->isChecked() || rdJuros->isChecked())) {
        const auto c = inteiroDigitado(edtCod->text());
        if (!c)
            return avisa(msgInteiro(chkEmpresa->text()));
        o.empresa = *c;
    }
    if (chkCodigo->isChecked()) {
        const auto c = inteiroDigitado(EdtCodigo->text());
        if (!c)
            return avisa(msgInteiro(chkCodigo->text()));
        f.codigo = *c;
    }
    if (chkVendedores->isChecked()) {
        if (edtVen->currentIndex() < 0)
            return avisa(QStringLiteral("Vendedores: escolha o vendedor."));
        f.vendedor = edtVen->currentData().toInt();
    }
    if (chkNome->isChecked())
        f.nome = EdtNome->text().trimmed();
    if (chkCidade->isChecked())
        f.cidade = edtCidades->text().trimmed();
    // One situation as a list of one, because the filter takes a list: "3 - Bloqueado" gives
    // {"3"}.
    if (chkCredito->isChecked())
        f.creditos = QStringList{edtCredito->currentText().left(1)};
    if (chkAtivo->isChecked())
        f.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    f.ordemNome = rdNome->isChecked();
    if (!m_receber.dtbReceberMrg.connected())
        m_receber.dtmConectBancoMrg(true);
    const Leitura l{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg};
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    // Handled apart from the other models because it prints through the roll service. The mold is
    // prepared before this branch since the roll version takes it too.
    if (rdReduzido->isChecked()) {
        const EmpresaRolo empresa = empresaDoRolo(m_ctx);
        // The composing function captures local variables by reference, so the service has to call
        // it before returning and must not keep it. A false answer is reported as no receipt
        // printer set up.
        if (!rolo([&](const EnvioRolo& envia) { imprimeExtratoRolo(m, l, o, empresa, envia); }))
            avisa(QString::fromUtf8("Não há impressora de recibos configurada nesta estação."));
        return;
    }
    // The limits model gets just the customer filter; the others get the full options with period
    // and company. The plain statement is the last case, so it also answers when no other radio is
    // chosen.
    if (limites)
        imprimeExtratoLimites(m, l, f);
    else if (rdCreditos->isChecked())
        imprimeExtratoCreditos(m, l, o);
    else if (rdJuros->isChecked())
        imprimeExtratoJuros(m, l, o);
    else
        imprimeExtrato(m, l, o);
}

namespace vk::relatorios::receber {

// Opens the ordinary connection first, as a search may come before any report has run. The code is
// bound as a parameter, and inactive customers are left out by the query. An unknown code, an
// inactive customer and a name of nothing but spaces all come back as an empty string, which the
// callers take as "keep the box".
QString nomeDeClienteAtivo(TdtmReceber& receber, int codigo)
{
    receber.dtmConectBanco(true);
    vk::db::Query q(receber.dtbReceber, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"),
                    {{QStringLiteral("c"), codigo}});
    q.Open();
    return q.Eof() ? QString() : q.value(0).toString().trimmed();
}

// Takes the company's heading from the record the table is currently on, without opening or moving
// it. With no management module, a closed table or an empty one, the three fields stay at their
// defaults and the roll is still printed.
EmpresaRolo empresaDoRolo(const Contexto& ctx)
{
    EmpresaRolo empresa;
    if (ctx.gerencia && ctx.gerencia->tblEmpresa.Active() && !ctx.gerencia->tblEmpresa.IsEmpty()) {
        empresa.nome = ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString();
        empresa.endereco = ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("ENDERECO")).AsString();
        empresa.cidadeUf = ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("CIDADEUF")).AsString();
    }
    return empresa;
}

// Renews the snapshot first and then builds the reading, so the report sees data from this run.
// The result points into the module passed in, which must live as long as the reading is in use.
Leitura retratoNovo(TdtmReceber& r)
{
    novoRetrato(r);
    return Leitura{r.dtbReceberMrg, &r.ibtReceberMrg};
}

// Walks the IBGE state codes from 11 to 53 and skips those with no state: 35 gives SP, while 20
// gives an empty text and is left out. The list is then sorted by abbreviation, because code order
// would put RO (11) before AC (12). Each abbreviation serves as both data and caption, so a filter
// can read it back with currentData().
QList<QPair<QVariant, QString>> estados()
{
    QStringList ufs;
    for (int c = 11; c <= 53; ++c)
        if (const QString uf = TabelasIbge::BuscaEstado(c); !uf.isEmpty())
            ufs << uf;
    ufs.sort();
    QList<QPair<QVariant, QString>> r;
    for (const QString& uf : ufs)
        r << qMakePair(QVariant(uf), uf);
    return r;
}

} // namespace vk::relatorios::receber

// Can be const because m_receber is a reference: the query may open the module's connection, but
// the window itself does not change.
QString TmrgClientesAtraso::nomeDoCliente(int codigo) const
{
    return nomeDeClienteAtivo(m_receber, codigo);
}

// Applies the same active-customer rule as the accounts window, so both searches accept the same
// codes.
QString TMrgExtratodeClientes::nomeDoCliente(int codigo) const
{
    return nomeDeClienteAtivo(m_receber, codigo);
}
