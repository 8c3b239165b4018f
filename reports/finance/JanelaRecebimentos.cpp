/*
 * Builds a two-tab dialog for reports on payments received from customers and turns what the user
 * ticks and types into the option structs that the print functions take. The constructor creates
 * the controls, padroes then fills the dates and the lists read from the database, and executa
 * reads the tab in front: the first by itself, the second through executaProdutos. Both readers
 * check the filters first and stop with a message at the first one that does not read. Only then
 * do they renew the database readings, prepare a Molde and print, to a sheet when planilha is set.
 */
#include "JanelaRecebimentos.h"

#include "DocumentoRolo.h"
#include "PecasJanela.h"
#include "RecebimentosClientes.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// In these three lists the code comes first and the name second; the run later reads the code back
// as an integer from the chosen item's data.
const QString kVendedores = QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN");
const QString kDepartamentos = QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP");
// The condition leaves out customers whose code is zero, negative or null.
const QString kClientes = QStringLiteral("select CODIGO, NOME from CLIENTES where CODIGO > 0 order by NOME");

// Today moved by `dias`, as text for a date box. With -30, 31 March gives 1 March.
QString hojeTexto(int dias = 0)
{
    return vk::relatorios::data(QDate::currentDate().addDays(dias));
}

// A range of two date boxes read into `alvo`; the message naming the filter when one does not read.
QString leFaixa(const QString& filtro, QLineEdit* de, QLineEdit* ate, std::pair<QDate, QDate>& alvo)
{
    const auto d1 = dataDigitada(de->text());
    const auto d2 = dataDigitada(ate->text());
    // One unreadable end refuses the whole range, and `alvo` keeps its earlier value.
    if (!d1 || !d2)
        return msgData(filtro);
    // The empty text returned after this means success, which is why callers test the result with
    // isEmpty().
    alvo = {*d1, *d2};
    return {};
}

} // namespace

// The lists of sellers, departments and customers are created empty here and get their items in
// padroes; only the states are filled at once.
TmrgRecebimentoClientes1::TmrgRecebimentoClientes1(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, TdtmAplicativo& aplicativo,
                                                   QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgRecebimentoClientes1"), QStringLiteral("Recebimento de clientes"), true, parent,
                      Vestido::Vestido, QString::fromUtf8("Relatório de recebimentos de clientes")),
      m_receber(receber), m_aplicativo(aplicativo)
{
    QWidget* area = corpo->parentWidget();
    pgcRelatorios = new QTabWidget(area);
    pgcRelatorios->setObjectName(QStringLiteral("pgcRelatorios"));
    corpo->addWidget(pgcRelatorios);

    // First tab.
    auto* aba = new QWidget;
    // addTab takes ownership of the page, so the parentless QWidget is freed with the tab widget.
    pgcRelatorios->addTab(aba, QStringLiteral("Relatorio de recebimentos"));
    auto* v = new QVBoxLayout(aba);
    v->addWidget(new QLabel(QString::fromUtf8("Seleção de dados"), aba));
    rdData = opcao(aba, "rdData", QStringLiteral("Data pagamento"));
    grupoData = opcao(aba, "grupoData", QStringLiteral("por datas"));
    GrupoCliente = opcao(aba, "GrupoCliente", QStringLiteral("por clientes"));
    ModeloRelatorio = opcao(aba, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(aba, "ModeloTotalizador", QStringLiteral("Totalizador"));
    auto* topo = new QHBoxLayout;
    // Order, grouping and model are three separate groups, so choosing a model does not undo the
    // choice of grouping.
    topo->addWidget(grupo(aba, QStringLiteral("Ordem"), {rdData}));
    topo->addWidget(grupo(aba, QStringLiteral("Agrupado"), {grupoData, GrupoCliente}));
    topo->addWidget(grupo(aba, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    topo->addStretch();
    v->addLayout(topo);

    auto* colunas = new QHBoxLayout;
    auto* esquerda = new QGroupBox(QString::fromUtf8("Seleção"), aba);
    Grade g{new QGridLayout(esquerda), esquerda};
    edtDataIn = edita(esquerda, "edtDataIn", 100, 10);
    edtDataFim = edita(esquerda, "edtDataFim", 100, 10);
    // The payment dates have no tick box in front of them: executa requires both to read, so they
    // must be open for typing.
    edtDataIn->setEnabled(true);
    edtDataFim->setEnabled(true);
    g.linha(new QLabel(QStringLiteral("Data de pagamento"), esquerda), {edtDataIn, new QLabel(QStringLiteral("A"), esquerda), edtDataFim});
    edtNome = edita(esquerda, "edtNome", 300, 50);
    maiusculas(edtNome);
    ChkNome = filtro(esquerda, "ChkNome", QStringLiteral("Nome do cliente"), {edtNome});
    // The search gives back a code, but the report filters by name, so the code is turned into a
    // name for edtNome. When no name comes back, the text already in the box stays.
    btnCliente = botaoBusca(esquerda, "btnCliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString nome = nomeDeClienteAtivo(m_receber, codigo);
        if (!nome.isEmpty()) edtNome->setText(nome);
    });
    g.linha(ChkNome, {edtNome, btnCliente});
    EdtNumeroTit = edita(esquerda, "EdtNumeroTit", 150, 20);
    maiusculas(EdtNumeroTit);
    ChkNumeroTit = filtro(esquerda, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    g.linha(ChkNumeroTit, {EdtNumeroTit});
    edtVend = lista(esquerda, "edtVend", {}, 250);
    chkVend = filtro(esquerda, "chkVend", QStringLiteral("Vendedor"), {edtVend});
    g.linha(chkVend, {edtVend});
    chkOp1 = opcao(esquerda, "chkOp1", QString::fromUtf8("Caixa do 1º operador"));
    chkOp2 = opcao(esquerda, "chkOp2", QString::fromUtf8("Caixa do 2º operador"));
    QGroupBox* operadores = grupoEmLinha(esquerda, {chkOp1, chkOp2});
    // One tick governs both options: without it the operator filter is not set at all, whichever
    // option is marked.
    chkCaixa = filtro(esquerda, "chkCaixa", QStringLiteral("Operador de caixa"), {operadores}, false);
    g.linha(chkCaixa, {operadores});
    edtValorIgual = edita(esquerda, "edtValorIgual", 110, 18);
    chkValorIgual = filtro(esquerda, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    g.linha(chkValorIgual, {edtValorIgual});
    DateV1 = edita(esquerda, "DateV1", 100, 10);
    DateV2 = edita(esquerda, "DateV2", 100, 10);
    ChkDataVenc = filtro(esquerda, "ChkDataVenc", QStringLiteral("Data de vencimento"), {DateV1, DateV2});
    g.linha(ChkDataVenc, {DateV1, new QLabel(QStringLiteral("a"), esquerda), DateV2});
    edtCod = edita(esquerda, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(esquerda, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    g.linha(chkCod, {edtCod});
    colunas->addWidget(esquerda, 3);

    auto* direita = new QGroupBox(QString::fromUtf8("Opções"), aba);
    Grade gd{new QGridLayout(direita), direita};
    edtEstado = lista(direita, "edtEstado", estados(), 80);
    chkEstado = filtro(direita, "chkEstado", QStringLiteral("Estado do cliente"), {edtEstado});
    gd.linha(chkEstado, {edtEstado});
    chkBoletos = new QCheckBox(QStringLiteral("Selecionar boletos recebidos"), direita);
    chkBoletos->setObjectName(QStringLiteral("chkBoletos"));
    gd.linha(chkBoletos, {});
    rdAtivo = opcao(direita, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(direita, "rdInativo", QStringLiteral("Inativo"));
    rdAtivoInativo = grupoEmLinha(direita, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(direita, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    // Starts ticked, so unless the user changes it the report is limited to customers of one
    // status.
    chkAtivoInativo->setChecked(true);
    gd.linha(chkAtivoInativo, {rdAtivoInativo});
    // Adds a check box on a row of its own, with no field beside it. It captures the local grid by
    // reference, so it may be used only while the constructor runs.
    auto marca = [&](const char* nome, const char* legenda) {
        auto* c = new QCheckBox(QString::fromUtf8(legenda), direita);
        c->setObjectName(QLatin1String(nome));
        gd.linha(c, {});
        return c;
    };
    chkDocFiscal = marca("chkDocFiscal", "Titulos de nota fiscal");
    rdHistorico = marca("rdHistorico", "Imprimir histórico");
    chkCabcliExpandio = marca("chkCabcliExpandio", "Imprimir cabecalho de cliente expandido");
    chkModeloBobina = marca("chkModeloBobina", "Imprimir relatorio modelo bobina");
    chkCabcliExpandio->setVisible(false);
    // Qt emits clicked for the user's clicks and not for setChecked, so code that changes the
    // grouping must also set this visibility. Both buttons are connected because either one can
    // change the answer.
    for (QRadioButton* r : {grupoData, GrupoCliente})
        connect(r, &QRadioButton::clicked, this, [this] { chkCabcliExpandio->setVisible(GrupoCliente->isChecked()); });
    colunas->addWidget(direita, 2);
    v->addLayout(colunas);
    v->addStretch();

    // Second tab.
    auto* aba2 = new QWidget;
    // This page must stay second: executa recognises it by index 1.
    pgcRelatorios->addTab(aba2, QString::fromUtf8("Relatórios por produtos"));
    auto* v2 = new QVBoxLayout(aba2);
    v2->addWidget(new QLabel(QString::fromUtf8("Seleção de dados"), aba2));
    auto* topo2 = new QHBoxLayout;
    topo2->addWidget(grupo(aba2, QStringLiteral("Ordem"), {opcao(aba2, "rdnome", QStringLiteral("Nome do produto"))}));
    topo2->addWidget(grupo(aba2, QStringLiteral("Modelo"), {opcao(aba2, "rdRelatorioProdutos", QString::fromUtf8("Relatório"))}));
    topo2->addStretch();
    v2->addLayout(topo2);
    auto* sel2 = new QGroupBox(QString::fromUtf8("Seleção"), aba2);
    Grade g2{new QGridLayout(sel2), sel2};
    edtData1 = edita(sel2, "edtData1", 100, 10);
    edtData2 = edita(sel2, "edtData2", 100, 10);
    // As on the first tab, the issue dates are mandatory and have no tick box to open them.
    edtData1->setEnabled(true);
    edtData2->setEnabled(true);
    g2.linha(new QLabel(QString::fromUtf8("Emissão"), sel2), {edtData1, new QLabel(QStringLiteral("A"), sel2), edtData2});
    edtCliente1 = lista(sel2, "edtCliente1", {}, 300);
    chkCliente1 = filtro(sel2, "chkCliente1", QStringLiteral("Cliente"), {edtCliente1});
    g2.linha(chkCliente1, {edtCliente1});
    edtProd = edita(sel2, "edtProd", 300, 50);
    maiusculas(edtProd);
    chkprod = filtro(sel2, "chkprod", QStringLiteral("Nome do produto"), {edtProd});
    g2.linha(chkprod, {edtProd});
    edtDatav1 = edita(sel2, "edtDatav1", 100, 10);
    edtdatav2 = edita(sel2, "edtdatav2", 100, 10);
    chkDataVen = filtro(sel2, "chkDataVen", QStringLiteral("Data de Pagamento"), {edtDatav1, edtdatav2});
    g2.linha(chkDataVen, {edtDatav1, new QLabel(QStringLiteral("A"), sel2), edtdatav2});
    edtDepartamento = lista(sel2, "edtDepartamento", {}, 250);
    chkDepartamento = filtro(sel2, "chkDepartamento", QStringLiteral("Departamento"), {edtDepartamento});
    g2.linha(chkDepartamento, {edtDepartamento});
    edtVend2 = lista(sel2, "edtVend2", {}, 250);
    ChkVend2 = filtro(sel2, "ChkVend2", QStringLiteral("Vendedor"), {edtVend2});
    g2.linha(ChkVend2, {edtVend2});
    rMarcados = opcao(sel2, "rMarcados", QStringLiteral("Produtos "));
    rDesmarcados = opcao(sel2, "rDesmarcados", QString::fromUtf8("Serviços"));
    QGroupBox* tipo = grupoEmLinha(sel2, {rMarcados, rDesmarcados});
    // Neither kind is chosen at the start.
    rMarcados->group()->setExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted around this call; otherwise the mark would stay.
    rMarcados->setChecked(false);
    // Restored at once, so that from the first click on the two kinds exclude each other again.
    rMarcados->group()->setExclusive(true);
    chkProEstoque = filtro(sel2, "chkProEstoque", QStringLiteral("Produtos"), {tipo});
    g2.linha(chkProEstoque, {tipo});
    v2->addWidget(sel2);
    v2->addStretch();
    // Held as a replaceable function: it receives the code that composes the report and answers
    // whether it could be sent. executa reads false as no receipt printer being configured.
    rolo = [](const std::function<void(const EnvioRolo&)>& compoe) { return enviaAoRolo(compoe); };
    resize(1180, 660);
}

// Sets both mandatory ranges to the last 30 days up to today and reloads the lists. The optional
// date ranges are not touched. Customers come from the receivables connection, the other lists
// from the application's.
void TmrgRecebimentoClientes1::padroes()
{
    edtDataIn->setText(hojeTexto(-30));
    edtDataFim->setText(hojeTexto());
    edtData1->setText(hojeTexto(-30));
    edtData2->setText(hojeTexto());
    recarrega(edtVend, itens(m_aplicativo.dtbAplicativo, kVendedores));
    recarrega(edtVend2, itens(m_aplicativo.dtbAplicativo, kVendedores));
    recarrega(edtDepartamento, itens(m_aplicativo.dtbAplicativo, kDepartamentos));
    recarrega(edtCliente1, itens(m_receber.dtbReceber, kClientes));
}

void TmrgRecebimentoClientes1::executa(bool planilha)
{
    // The tab in front decides the report; filters ticked on the other tab are ignored.
    if (pgcRelatorios->currentIndex() == 1)
        return executaProdutos(planilha);
    // The roll model has no sheet.
    if (planilha && chkModeloBobina->isChecked())
        return;
    // `f` is a reference into `o`, so everything written to it travels with the options to the
    // print call.
    OpcoesRecebimentos o;
    FiltroRecebimentos& f = o.filtro;
    std::pair<QDate, QDate> pagamento;
    if (const QString recusa = leFaixa(QStringLiteral("Data de pagamento"), edtDataIn, edtDataFim, pagamento); !recusa.isEmpty())
        return avisa(recusa);
    f.de = pagamento.first;
    f.ate = pagamento.second;
    // The dates also go along as typed, apart from the parsed values the filter uses.
    o.textoDe = edtDataIn->text();
    o.textoAte = edtDataFim->text();
    // From here on a filter is set only when its box is ticked; otherwise its field keeps the
    // default of the struct.
    if (ChkDataVenc->isChecked()) {
        std::pair<QDate, QDate> vencimento;
        if (const QString recusa = leFaixa(ChkDataVenc->text(), DateV1, DateV2, vencimento); !recusa.isEmpty())
            return avisa(recusa);
        f.vencimento = vencimento;
    }
    // The amount must read as a number before anything is printed; a refusal names the filter by
    // its caption.
    if (chkValorIgual->isChecked()) {
        const auto valorPago = valorDigitado(edtValorIgual->text());
        if (!valorPago)
            return avisa(msgValor(chkValorIgual->text()));
        f.valorPago = *valorPago;
    }
    if (chkCod->isChecked()) {
        const auto c = inteiroDigitado(edtCod->text());
        if (!c)
            return avisa(msgInteiro(chkCod->text()));
        f.empresa = *c;
    }
    if (chkVend->isChecked()) {
        // An index below zero means nothing is chosen. currentData() would then be an invalid
        // QVariant and toInt() would give 0, quietly filtering by seller 0.
        if (edtVend->currentIndex() < 0)
            return avisa(QStringLiteral("Vendedor: escolha o vendedor."));
        f.vendedor = edtVend->currentData().toInt();
    }
    if (chkEstado->isChecked()) {
        if (edtEstado->currentIndex() < 0)
            return avisa(QStringLiteral("Estado do cliente: escolha o estado."));
        o.uf = edtEstado->currentData().toString();
    }
    // Names and title numbers are trimmed, so " SILVA " is searched as "SILVA".
    if (ChkNome->isChecked())
        f.nome = edtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        f.numeroTitulo = EdtNumeroTit->text().trimmed();
    // Three outcomes: unticked leaves the field unset, the second operator gives true, and the
    // first gives false.
    if (chkCaixa->isChecked())
        f.segundoOperador = chkOp2->isChecked();
    // Anything but rdInativo counts as active: "I" when it is marked, "A" otherwise.
    if (chkAtivoInativo->isChecked())
        f.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    f.boletos = chkBoletos->isChecked();
    o.porCliente = GrupoCliente->isChecked();
    o.totalizador = ModeloTotalizador->isChecked();
    o.notasFiscais = chkDocFiscal->isChecked();
    o.historico = rdHistorico->isChecked();
    // The box can be hidden while still ticked: tick it under customers, then switch to dates.
    // Testing porCliente as well keeps that leftover tick from counting.
    o.cabecalhoExpandido = o.porCliente && chkCabcliExpandio->isChecked();
    // Both readings are renewed only after the last refusal, so a filter that does not read costs
    // no work on the databases.
    const Leitura receber = retratoNovo(m_receber);
    novoRetrato(m_aplicativo);
    // Keeps a pointer to a member of the data module, so the module must outlive the printing. It
    // is built after novoRetrato has renewed that connection.
    const Leitura aplicativo{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    // The sheet is passed only when one was asked for; a null pointer means plain printing.
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // The sheet case has already returned above, so `m` has no sheet here. The report is composed
    // inside the callback because `envia` exists only during that call.
    if (chkModeloBobina->isChecked()) {
        const EmpresaRolo empresa = empresaDoRolo(m_ctx);
        if (!rolo([&](const EnvioRolo& envia) { imprimeRecebimentos(m, receber, aplicativo, o, &envia, empresa); }))
            avisa(QString::fromUtf8("Não há impressora de recibos configurada nesta estação."));
        return;
    }
    imprimeRecebimentos(m, receber, aplicativo, o);
}

// The second tab's counterpart of executa, with the same order: read and check, renew the
// readings, print. It has no roll model, so a sheet is possible whatever is ticked on the first
// tab.
void TmrgRecebimentoClientes1::executaProdutos(bool planilha)
{
    OpcoesRecebimentosProdutos o;
    FiltroPorProdutos& f = o.filtro;
    std::pair<QDate, QDate> emissao;
    if (const QString recusa = leFaixa(QString::fromUtf8("Emissão"), edtData1, edtData2, emissao); !recusa.isEmpty())
        return avisa(recusa);
    f.emissao = emissao;
    // The optional payment range goes into the options themselves, while the mandatory issue range
    // belongs to the filter.
    if (chkDataVen->isChecked()) {
        std::pair<QDate, QDate> pagamento;
        if (const QString recusa = leFaixa(chkDataVen->text(), edtDatav1, edtdatav2, pagamento); !recusa.isEmpty())
            return avisa(recusa);
        o.pagamento = pagamento;
    }
    // The lists need a chosen item for the same reason as in executa: an empty choice would turn
    // into code 0.
    if (chkCliente1->isChecked()) {
        if (edtCliente1->currentIndex() < 0)
            return avisa(QStringLiteral("Cliente: escolha o cliente."));
        f.cliente = edtCliente1->currentData().toInt();
    }
    if (chkDepartamento->isChecked()) {
        if (edtDepartamento->currentIndex() < 0)
            return avisa(QStringLiteral("Departamento: escolha o departamento."));
        f.departamento = edtDepartamento->currentData().toInt();
    }
    if (ChkVend2->isChecked()) {
        if (edtVend2->currentIndex() < 0)
            return avisa(QStringLiteral("Vendedor: escolha o vendedor."));
        f.vendedor = edtVend2->currentData().toInt();
    }
    if (chkprod->isChecked())
        f.nome = edtProd->text().trimmed();
    // Ticked with neither kind chosen: the services.
    if (chkProEstoque->isChecked())
        f.servicos = !rMarcados->isChecked();
    // At this point servicos is false for products, true for services, and unset when
    // chkProEstoque is not ticked, which leaves the kind unfiltered.
    const Leitura receber = retratoNovo(m_receber);
    novoRetrato(m_aplicativo);
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    imprimeRecebimentosPorProduto(m, receber, Leitura{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, o);
}
