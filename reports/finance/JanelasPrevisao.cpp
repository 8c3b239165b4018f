/*
 * Turns what is typed in three receivables windows into report options and prints the matching
 * report. Each executa reads and checks its boxes first; a refused value shows a message and
 * returns, so the snapshot and the mold exist just for input that has passed. From there the route
 * is the same: retratoNovo gives the reading, preparaMolde readies a Molde, and the window's own
 * imprime function receives mold, reading and options. An unticked filter box leaves its option at
 * the default. The two forecast windows share leValoresEmpresa for amounts and company code.
 */
#include "JanelasPrevisao.h"

#include "DiarioAuxiliar.h"
#include "PecasJanela.h"
#include "PrevisaoReceber.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <platform/db/Query.h>

#include <core/ger_uteis.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// "Parcelas acima de", "Parcelas c/ valor = a..." and "Código da empresa" read into the
// filter; the message of the box refused, empty when all read.
QString leValoresEmpresa(QCheckBox* chkValor, QLineEdit* edtValor, QCheckBox* chkValorIgual, QLineEdit* edtValorIgual, QCheckBox* chkCod,
                         QLineEdit* edtCod, FiltroPrevisao& f)
{
    // The loop builds one initializer list from both rows, so the tuples must have the same type,
    // which means acimaDe and igualA must share one too. The rows run in this order: with both
    // amounts wrong, the user sees the message for the first alone. An unticked box is skipped
    // without its text being read.
    for (const auto& [caixa, campo, destino] : {std::tuple{chkValor, edtValor, &f.acimaDe}, std::tuple{chkValorIgual, edtValorIgual, &f.igualA}}) {
        if (!caixa->isChecked())
            continue;
        // The text is tested before the write, so a refused amount leaves its own target as it
        // was. A target filled by the earlier row stays filled, which is why a caller that gets a
        // message back must drop the filter and not print with it.
        const auto v = valorDigitado(campo->text());
        if (!v)
            return msgValor(caixa->text());
        *destino = *v;
    }
    // Read after the amounts, so a wrong amount is reported ahead of a wrong code. The code
    // belongs to the titles part of the filter, while the two amounts sit on the forecast filter
    // itself.
    if (chkCod->isChecked()) {
        const auto c = inteiroDigitado(edtCod->text());
        if (!c)
            return msgInteiro(chkCod->text());
        f.titulos.empresa = *c;
    }
    return {};
}

// Tells a date box nobody filled from one filled wrongly. The slashes are taken out of a copy and
// the rest is trimmed: "  /  /    " becomes eight spaces and then nothing, so it counts as blank,
// while "01/  /    " leaves "01" and counts as typed.
bool dataVazia(const QString& t)
{
    return QString(t).remove(QLatin1Char('/')).trimmed().isEmpty();
}

} // namespace

// ---- "Diário auxiliar" ----

TMrgDiarioAuxiliar::TMrgDiarioAuxiliar(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgDiarioAuxiliar"), QString::fromUtf8("Diário auxiliar"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de diário auxiliar")),
      m_receber(receber)
{
    // The controls are parented to the widget that carries the body layout, not to the window
    // itself, because the dressed frame has its own parts around that area.
    QWidget* area = corpo->parentWidget();
    ModeloRelatorio = opcao(area, "ModeloRelatorio", QString::fromUtf8("Relatório "));
    ModeloTotalizador = opcao(area, "ModeloTotalizador", QStringLiteral("Totalizador"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    topo->addStretch();
    corpo->addLayout(topo);
    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    Grade g{new QGridLayout(sel)};
    EdtDataIn = edita(sel, "EdtDataIn", 100, 10);
    EdtDataFim = edita(sel, "EdtDataFim", 100, 10);
    // No check box governs the two dates and executa needs both, so they are enabled outright
    // here.
    EdtDataIn->setEnabled(true);
    EdtDataFim->setEnabled(true);
    g.linha(new QLabel(QStringLiteral("Data inicial"), sel), {EdtDataIn, new QLabel(QStringLiteral("Data final"), sel), EdtDataFim});
    edtCod = edita(sel, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(sel, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    g.linha(chkCod, {edtCod});
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    QGroupBox* ativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    ativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {ativo}, false);
    // Ticked from the start, so the ledger is limited to active or inactive customers unless the
    // user unticks it. Unticking is the way to get both kinds in one report.
    chkAtivoInativo->setChecked(true);
    g.linha(chkAtivoInativo, {ativo});
    corpo->addWidget(sel);
    corpo->addStretch();
    resize(760, 480);
}

// The default period looks back: it ends today and starts 30 days earlier, so a window given its
// defaults on 31 March shows 1 March to 31 March.
void TMrgDiarioAuxiliar::padroes()
{
    const QDate hoje = QDate::currentDate();
    EdtDataIn->setText(vk::relatorios::data(hoje.addDays(-30)));
    EdtDataFim->setText(vk::relatorios::data(hoje));
}

// The spreadsheet flag has no name because this window ignores it: the mold is built with a null
// sheet. The options are a local object, so a return halfway through the checks leaves nothing
// behind for the next run.
void TMrgDiarioAuxiliar::executa(bool)
{
    OpcoesDiario o;
    // The dates are checked one at a time so that the message can name the box at fault. The
    // comparison further down dereferences both results, so it has to stay after the two tests.
    const auto de = dataDigitada(EdtDataIn->text());
    if (!de)
        return avisa(QString::fromUtf8("Data inicial inválida: informe a data como dd/mm/aaaa."));
    const auto ate = dataDigitada(EdtDataFim->text());
    if (!ate)
        return avisa(QString::fromUtf8("Data final inválida: informe a data como dd/mm/aaaa."));
    // Equal dates pass and give a ledger of one day: 10/05 to 10/05 is accepted, 10/05 to 09/05 is
    // refused.
    if (*ate < *de)
        return avisa(QString::fromUtf8("A data final é anterior à data inicial."));
    o.filtro.de = *de;
    o.filtro.ate = *ate;
    if (chkCod->isChecked()) {
        const auto c = inteiroDigitado(edtCod->text());
        if (!c)
            return avisa(msgInteiro(chkCod->text()));
        o.filtro.empresa = *c;
    }
    // The letter is "I" when the inactive radio is chosen and "A" in any other case, so "A" is
    // also the answer if neither radio is on.
    if (chkAtivoInativo->isChecked())
        o.filtro.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    o.totalizador = ModeloTotalizador->isChecked();
    // Taken after the last check, so a refused box never costs a new snapshot. The reading keeps a
    // pointer into m_receber, so it is used within this call and not stored.
    const Leitura l = retratoNovo(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeDiarioAuxiliar(m, l, o);
}

// ---- "Previsão de recebimentos" ----

TMrgPrevisaodeRecebimento1::TMrgPrevisaodeRecebimento1(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgPrevisaodeRecebimento1"), QString::fromUtf8("Previsão de recebimentos"), true, parent,
                      Vestido::Vestido, QString::fromUtf8("Relatório de previsão de recebimentos")),
      m_receber(receber)
{
    QWidget* area = corpo->parentWidget();
    // Of the three orders, executa tests just the title and name radios; the issue date is what
    // remains when neither is chosen. A fourth order would need its own test there.
    rdData = opcao(area, "rdData", QString::fromUtf8("Data de emissão"));
    rdTitulo = opcao(area, "rdTitulo", QString::fromUtf8("Número do título"));
    rdNomeCli = opcao(area, "rdNomeCli", QStringLiteral("Nome do cliente"));
    ModeloRelatorio = opcao(area, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(area, "ModeloTotalizador", QStringLiteral("Totalizador"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QStringLiteral("Ordem"), {rdData, rdTitulo, rdNomeCli}));
    topo->addWidget(grupo(area, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    topo->addStretch();
    corpo->addLayout(topo);
    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    Grade g{new QGridLayout(sel)};
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    // The due dates are required and have no check box, so they are enabled here; the issue dates
    // further down depend on their filter box.
    edtData1->setEnabled(true);
    edtData2->setEnabled(true);
    g.linha(new QLabel(QStringLiteral("Vencimento"), sel), {edtData1, new QLabel(QStringLiteral("A"), sel), edtData2});
    EdtNome = edita(sel, "EdtNome", 300, 50);
    maiusculas(EdtNome);
    ChkNome = filtro(sel, "ChkNome", QStringLiteral("Nome do cliente"), {EdtNome});
    // The search hands back a customer code, which is turned into a name because the filter works
    // on the name. An empty answer means no active customer with a name was found under that code,
    // and then the text already in the box is kept.
    btnCliente = botaoBusca(sel, "btnCliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString nome = nomeDeClienteAtivo(m_receber, codigo);
        if (!nome.isEmpty()) EdtNome->setText(nome);
    });
    g.linha(ChkNome, {EdtNome, btnCliente});
    EdtNumeroTit = edita(sel, "EdtNumeroTit", 150, 20);
    maiusculas(EdtNumeroTit);
    ChkNumeroTit = filtro(sel, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    g.linha(ChkNumeroTit, {EdtNumeroTit});
    edtDataIn = edita(sel, "edtDataIn", 100, 10);
    edtDataFim = edita(sel, "edtDataFim", 100, 10);
    ChkDataEmi = filtro(sel, "ChkDataEmi", QString::fromUtf8("Data de emissão"), {edtDataIn, edtDataFim});
    g.linha(ChkDataEmi, {edtDataIn, new QLabel(QStringLiteral("A"), sel), edtDataFim});
    edtValor = edita(sel, "edtValor", 110, 18);
    ChkValor = filtro(sel, "ChkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    g.linha(ChkValor, {edtValor});
    edtValorIgual = edita(sel, "edtValorIgual", 110, 18);
    chkValorIgual = filtro(sel, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    g.linha(chkValorIgual, {edtValorIgual});
    chkOp1 = opcao(sel, "chkOp1", QString::fromUtf8("Caixa do 1º operador"));
    chkOp2 = opcao(sel, "chkOp2", QString::fromUtf8("Caixa do 2º operador"));
    QGroupBox* operadores = grupoEmLinha(sel, {chkOp1, chkOp2});
    chkCaixa = filtro(sel, "chkCaixa", QStringLiteral("Operador de caixa"), {operadores}, false);
    g.linha(chkCaixa, {operadores});
    edtCod = edita(sel, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(sel, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    g.linha(chkCod, {edtCod});
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    QGroupBox* ativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {ativo}, false);
    // Starts ticked, so a forecast run without touching the filters covers just one of the two
    // customer states.
    chkAtivoInativo->setChecked(true);
    g.linha(chkAtivoInativo, {ativo});
    rdEmitidos = opcao(sel, "rdEmitidos", QStringLiteral("Emitidos"));
    rdNaoEmitidos = opcao(sel, "rdNaoEmitidos", QString::fromUtf8("Não emitidos"));
    QGroupBox* boletos = grupoEmLinha(sel, {rdEmitidos, rdNaoEmitidos});
    boletos->setObjectName(QStringLiteral("edtBoletos"));
    chkBoletos = filtro(sel, "chkBoletos", QStringLiteral("Boletos emitidos"), {boletos}, false);
    g.linha(chkBoletos, {boletos});
    // The list carries the state's abbreviation both as caption and as item data; executa reads
    // the data, so the caption could change without touching the filter.
    edtEstado = lista(sel, "edtEstado", estados(), 80);
    chkEstado = filtro(sel, "chkEstado", QStringLiteral("Estado do cliente"), {edtEstado});
    g.linha(chkEstado, {edtEstado});
    chkFone = new QCheckBox(QStringLiteral("Mostar telefone do cliente"), sel);
    chkFone->setObjectName(QStringLiteral("chkFone"));
    g.linha(chkFone, {});
    corpo->addWidget(sel);
    corpo->addStretch();
    resize(760, 600);
}

// The default period looks forward, from today to 30 days ahead: on 1 June it is 1 June to 1 July.
// The ledger window does the opposite and looks back.
void TMrgPrevisaodeRecebimento1::padroes()
{
    const QDate hoje = QDate::currentDate();
    edtData1->setText(vk::relatorios::data(hoje));
    edtData2->setText(vk::relatorios::data(hoje.addDays(30)));
}

// Reads the whole window into the options, then prints. The flag's one effect is on the mold,
// which receives the sheet when it is true and a null pointer when it is false; the checks are the
// same for both outputs.
void TMrgPrevisaodeRecebimento1::executa(bool planilha)
{
    // This covers a period left wholly blank, which gets a dialog and the focus on the first date.
    // With one date blank and the other typed the test fails, and the date reading below decides
    // instead.
    if (dataVazia(edtData1->text()) && dataVazia(edtData2->text())) {
        // The dialog service can be null; the message is then skipped, but the focus still moves
        // and the run still ends.
        if (Tger_uteis* u = m_ctx.dialogosEmUso())
            u->Confirma(QString::fromUtf8("É preciso informar o período"), QStringLiteral("Mensagem"), 3);
        edtData1->setFocus();
        return;
    }
    OpcoesPrevisaoData o;
    // Both ends are read before either is tested, so a single message naming the due date covers a
    // mistake in one or in both.
    const auto de = dataDigitada(edtData1->text());
    const auto ate = dataDigitada(edtData2->text());
    if (!de || !ate)
        return avisa(msgData(QStringLiteral("Vencimento")));
    o.de = *de;
    o.ate = *ate;
    // An alias, not a copy: what is written through f lands in the options handed to the print
    // function.
    FiltroPrevisao& f = o.filtro;
    if (ChkDataEmi->isChecked()) {
        // Once the issue date box is ticked both ends are required; a half-open range is refused
        // and not completed with a default.
        const auto e1 = dataDigitada(edtDataIn->text());
        const auto e2 = dataDigitada(edtDataFim->text());
        if (!e1 || !e2)
            return avisa(msgData(ChkDataEmi->text()));
        f.titulos.emissao = std::make_pair(*e1, *e2);
    }
    // The message lives just for this test. When it comes back non-empty the filter may be partly
    // filled, and the return discards it along with the options.
    if (const QString recusa = leValoresEmpresa(ChkValor, edtValor, chkValorIgual, edtValorIgual, chkCod, edtCod, f); !recusa.isEmpty())
        return avisa(recusa);
    if (chkEstado->isChecked()) {
        // A combo box reports index -1 when nothing is selected. Without this test the state would
        // be read from an empty item and the filter would hold an empty abbreviation.
        if (edtEstado->currentIndex() < 0)
            return avisa(QStringLiteral("Estado do cliente: escolha o estado."));
        o.uf = edtEstado->currentData().toString();
    }
    // The name goes into nomeTitulo here, while the periods window puts it into clientes.nome.
    // They are two separate fields of the filter, so code moved from one window to the other must
    // keep the right one.
    if (ChkNome->isChecked())
        f.nomeTitulo = EdtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        f.numeroTitulo = EdtNumeroTit->text().trimmed();
    // Choosing the first operator is a filter too: it writes false, which differs from leaving the
    // box unticked and the field unwritten.
    if (chkCaixa->isChecked())
        f.titulos.segundoOperador = chkOp2->isChecked();
    if (chkAtivoInativo->isChecked())
        f.clientes.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    // True asks for instalments with their slip issued, false for those without. With the box
    // unticked neither is written.
    if (chkBoletos->isChecked())
        f.titulos.boletosEmitidos = rdEmitidos->isChecked();
    // The title is tested first, then the name, and the issue date is the fallback, so the order
    // always has a value.
    o.ordem = rdTitulo->isChecked() ? OrdemDia::Titulo : rdNomeCli->isChecked() ? OrdemDia::Nome : OrdemDia::Emissao;
    o.totalizador = ModeloTotalizador->isChecked();
    o.fone = chkFone->isChecked();
    const Leitura l = retratoNovo(m_receber);
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    imprimePrevisaoData(m, l, o);
}

// ---- "Previsão de recebimento por períodos" ----

TmrgPrevisaoRecebimentos2::TmrgPrevisaoRecebimentos2(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgPrevisaoRecebimentos2"), QString::fromUtf8("Previsão de recebimento por períodos"), false, parent,
                      Vestido::Classico),
      m_receber(receber)
{
    // The two buttons come from the base class and are renamed for this window. Code that looks
    // them up by object name must use these names; in C++ the header's aliases reach the same
    // buttons.
    btnSair->setObjectName(QStringLiteral("BtnSair"));
    btnImprimir->setObjectName(QStringLiteral("SpeedButton1"));
    btnSair->setToolTip(QString());
    btnImprimir->setToolTip(QString());
    rdData = opcao(this, "rdData", QStringLiteral("Data"));
    rdRel = opcao(this, "rdRel", QString::fromUtf8("Relatório"));
    rdTotal = opcao(this, "rdTotal", QStringLiteral("Totalizador"));
    auto* topo = new QHBoxLayout;
    // There is a single order to choose, so executa does not read this radio; it just shows the
    // user how the report is sorted.
    topo->addWidget(grupo(this, QStringLiteral("Ordem"), {rdData}));
    topo->addWidget(grupo(this, QStringLiteral("Modelo"), {rdRel, rdTotal}));
    auto* apuracao = new QGroupBox(this);
    auto* ga = new QGridLayout(apuracao);
    EdtDataIn = edita(apuracao, "EdtDataIn", 100, 10);
    EdtDataIn->setEnabled(true);
    edtMemo1 = new QPlainTextEdit(apuracao);
    edtMemo1->setObjectName(QStringLiteral("edtMemo1"));
    edtMemo1->setFixedSize(160, 110);
    // In a plain text box the Tab key would otherwise type a tab character into a line that must
    // hold a number of days. With this set it moves to the next control.
    edtMemo1->setTabChangesFocus(true);
    ga->addWidget(new QLabel(QString::fromUtf8("Data Inicial de Apuração"), apuracao), 0, 0);
    ga->addWidget(EdtDataIn, 1, 0, Qt::AlignTop);
    ga->addWidget(new QLabel(QString::fromUtf8("Periodos de Apuração"), apuracao), 0, 1);
    ga->addWidget(edtMemo1, 1, 1);
    topo->addWidget(apuracao);
    topo->addStretch();
    corpo->addLayout(topo);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    Grade grade{new QGridLayout(sel)};
    // A shorthand over the grid that holds it by reference, so it may be used just inside this
    // constructor and must not be kept by a signal handler.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) { grade.linha(rotulo, campos); };
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    rdAtivoInativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    chkAtivoInativo->setChecked(true);
    linha(chkAtivoInativo, {rdAtivoInativo});
    EdtNome = edita(sel, "EdtNome", 300, 60);
    maiusculas(EdtNome);
    ChkNome = filtro(sel, "ChkNome", QStringLiteral("Nome do cliente"), {EdtNome});
    btnCliente = botaoBusca(sel, "btnCliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString nome = nomeDeClienteAtivo(m_receber, codigo);
        if (!nome.isEmpty()) EdtNome->setText(nome);
    });
    linha(ChkNome, {EdtNome, btnCliente});
    EdtNumeroTit = edita(sel, "EdtNumeroTit", 150, 20);
    maiusculas(EdtNumeroTit);
    ChkNumeroTit = filtro(sel, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    linha(ChkNumeroTit, {EdtNumeroTit});
    edtValor = edita(sel, "edtValor", 110, 18);
    ChkValor = filtro(sel, "ChkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    linha(ChkValor, {edtValor});
    edtValorIgual = edita(sel, "edtValorIgual", 110, 18);
    chkValorIgual = filtro(sel, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    linha(chkValorIgual, {edtValorIgual});
    edtCod = edita(sel, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(sel, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    linha(chkCod, {edtCod});
    chkOp1 = opcao(sel, "chkOp1", QString::fromUtf8("Caixa do 1º operador"));
    chkOp2 = opcao(sel, "chkOp2", QString::fromUtf8("Caixa do 2º operador"));
    QGroupBox* operadores = grupoEmLinha(sel, {chkOp1, chkOp2});
    chkCaixa = filtro(sel, "chkCaixa", QStringLiteral("Operador de caixa"), {operadores}, false);
    linha(chkCaixa, {operadores});
    chkFone = new QCheckBox(QStringLiteral("Mostar fone do cleinte"), sel);
    chkFone->setObjectName(QStringLiteral("chkFone"));
    linha(chkFone, {});
    corpo->addWidget(sel);
    corpo->addStretch();
    resize(760, 600);
}

// The start date is filled in and the cursor goes to the periods, the part the user still has to
// type. The periods already in the memo are left as they are.
void TmrgPrevisaoRecebimentos2::padroes()
{
    EdtDataIn->setText(vk::relatorios::data(QDate::currentDate()));
    edtMemo1->setFocus();
}

// The sheet flag is ignored, as this window prints with a null sheet. The start date comes first
// because the check of the period lines needs it.
void TmrgPrevisaoRecebimentos2::executa(bool)
{
    OpcoesPrevisaoPeriodos o;
    const auto inicio = dataDigitada(EdtDataIn->text());
    if (!inicio)
        return avisa(QString::fromUtf8("Data Inicial de Apuração: informe uma data válida no formato dd/mm/aaaa."));
    o.inicio = *inicio;
    // The memo's lines as it shows them: a last line break opens no line.
    QString memo = edtMemo1->toPlainText();
    // Typing 30, Enter, 60, Enter gives "30\n60\n"; one break is cut, leaving two lines and not a
    // third, empty one. Just one break goes: "30\n\n" still ends with a blank second line, which
    // is then checked like the others.
    if (memo.endsWith(QLatin1Char('\n')))
        memo.chop(1);
    // Splitting an empty text would give a list with one empty line. Skipping it leaves the list
    // empty, so a blank memo means no lines typed.
    if (!memo.isEmpty())
        o.linhas = memo.split(QLatin1Char('\n'));
    if (const int i = periodosDeApuracao(o.inicio, o.linhas).recusada; i >= 0)
        return avisa(QString::fromUtf8("Periodos de Apuração: a linha %1 (\"%2\") não é um número de dias; informe um número por linha.")
                         .arg(i + 1)
                         .arg(o.linhas.at(i)));
    FiltroPrevisao& f = o.filtro;
    if (chkAtivoInativo->isChecked())
        f.clientes.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    // Goes to the customers part of the filter, not to nomeTitulo as in the window by due day.
    if (ChkNome->isChecked())
        f.clientes.nome = EdtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        f.numeroTitulo = EdtNumeroTit->text().trimmed();
    if (const QString recusa = leValoresEmpresa(ChkValor, edtValor, chkValorIgual, edtValorIgual, chkCod, edtCod, f); !recusa.isEmpty())
        return avisa(recusa);
    if (chkCaixa->isChecked())
        f.titulos.segundoOperador = chkOp2->isChecked();
    o.totalizador = rdTotal->isChecked();
    o.fone = chkFone->isChecked();
    // As in the other two windows, nothing below this point can refuse the input; the snapshot is
    // opened for a run that goes on to print.
    const Leitura l = retratoNovo(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimePrevisaoPeriodos(m, l, o);
}
