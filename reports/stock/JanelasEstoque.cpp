/*
 * Two window classes, each shaped by an enum value: one serves the price and stock logs, the other
 * losses, transfers and production. The value decides the captions or texts and which fields are
 * created; a field the report does not have stays null, so padroes and executa test such pointers
 * before use. executa turns the ticked fields into a filter, ends with a notice at the first value
 * it refuses, and prepares a Molde before printing. The logs read the report connection, opening
 * it if needed, while the movements read the main one.
 */
#include "JanelasEstoque.h"

#include "RelatoriosEstoque.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

namespace {

// executa reads each chosen item by its data: a text for sub classes and users, whose selects
// bring one column, and an integer code for suppliers and departments, whose selects bring the
// code before the name.
const QString kSubClasses = QStringLiteral("Select Distinct SUB_CLASSE from Mercadorias where SUB_CLASSE is not null order by SUB_CLASSE");
const QString kFornecedores = QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME");
const QString kUsuarios = QStringLiteral("Select Distinct usuario from LOGESTOQUE where usuario is not null order by usuario");
const QString kDepartamentos = QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP");

// Puts the filter's caption in front, so "Periodo de apuração" gives "Periodo de apuração: informe
// datas válidas no formato dd/mm/aaaa."
QString msgData(const QString& filtro)
{
    return filtro + QString::fromUtf8(": informe datas válidas no formato dd/mm/aaaa.");
}

} // namespace

// ---- the price-change log and the stock log ----

JanelaLogProdutos::JanelaLogProdutos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, Log log, const QString& nomeForm,
                                     const QString& legenda, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, nomeForm, legenda, false, parent, Vestido::Classico), m_aplicativo(aplicativo), m_log(log)
{
    // Settles one caption here and, further down, whether the adjustment and user fields are
    // created.
    const bool estoque = log == Log::Estoque;
    rdCodigoRed = opcao(this, "rdCodigoRed", QString::fromUtf8("Código produto"));
    rdNome = opcao(this, "rdNome", QStringLiteral("Nome produto"));
    rdProduto = opcao(this, "rdProduto", estoque ? QStringLiteral("Log do estoque") : QString::fromUtf8("Log de preços"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(this, QStringLiteral("Ordem de listagem"), {rdCodigoRed, rdNome}));
    topo->addWidget(grupo(this, QString::fromUtf8("Modelo de impressão"), {rdProduto}));
    corpo->addLayout(topo);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(selecao);
    edtCod1 = edita(selecao, "edtCod1", 90, 10);
    edtCod2 = edita(selecao, "edtCod2", 90, 10);
    chkCodRed = filtro(selecao, "chkCodRed", QString::fromUtf8("Código reduzido"), {edtCod1, edtCod2});
    edtCodBar = edita(selecao, "edtCodBar", 160, 30);
    edtBar2 = edita(selecao, "edtBar2", 160, 30);
    chkNumero = filtro(selecao, "chkNumero", QString::fromUtf8("Código de barras"), {edtCodBar, edtBar2});
    edtNome = edita(selecao, "edtNome", 330, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", QStringLiteral("Nome do produto"), {edtNome});
    lblDep = new QLabel(selecao);
    lblDep->setWordWrap(true);
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    edtFornecedor = lista(selecao, "edtFornecedor", {});
    chkfornecedor = filtro(selecao, "chkfornecedor", QStringLiteral("Fornecedor"), {edtFornecedor});
    edtSubc = lista(selecao, "edtSubc", {});
    rdSubC = filtro(selecao, "rdSubC", QString::fromUtf8("Sub classifiação"), {edtSubc});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    int l = 0;
    // The widgets made above have no place yet; the order of the calls to linha decides their
    // rows.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    linha(chkCodRed, {edtCod1, new QLabel(QStringLiteral("a"), selecao), edtCod2});
    linha(chkNumero, {edtCodBar, new QLabel(QStringLiteral("a"), selecao), edtBar2});
    linha(chkNome, {edtNome});
    linha(chkDepartamento, {lblDep});
    linha(chkfornecedor, {edtFornecedor});
    linha(rdSubC, {edtSubc});
    // Only the stock log creates these three fields; in the price log they keep the null set in
    // the header. The period row therefore falls on row 6 in the price log and on row 8 in the
    // stock log.
    if (estoque) {
        chkAjuste = new QCheckBox(QStringLiteral("Mostrar somente Ajuste de Estoque"), selecao);
        chkAjuste->setObjectName(QStringLiteral("chkAjuste"));
        edtUsuario = lista(selecao, "edtUsuario", {}, 200);
        // The user's box follows the tick without taking the focus.
        chkUsuario = filtro(selecao, "chkUsuario", QString::fromUtf8("Usuário"), {edtUsuario}, false);
        // The tick has no field beside it, hence the empty list.
        linha(chkAjuste, {});
        linha(chkUsuario, {edtUsuario});
    }
    // A plain label instead of a filter box: the period cannot be switched off, and executa reads
    // both dates on every run.
    linha(new QLabel(QString::fromUtf8("Periodo de apuração"), selecao), {edtData1, new QLabel(QStringLiteral("a"), selecao), edtData2});
    corpo->addWidget(selecao);
    corpo->addStretch();
    edtCod1->setText(QStringLiteral("0"));
    edtCod2->setText(QStringLiteral("0"));
    resize(560, 470);
}

// Sets the period again each time it runs, over whatever was typed: on 31 March the boxes become 1
// March and 31 March.
void JanelaLogProdutos::padroes()
{
    const QDate hoje = QDate::currentDate();
    edtData1->setText(vk::relatorios::data(hoje.addDays(-30)));
    edtData2->setText(vk::relatorios::data(hoje));
    recarrega(edtFornecedor, itens(m_aplicativo.dtbAplicativo, kFornecedores));
    recarrega(edtSubc, itens(m_aplicativo.dtbAplicativo, kSubClasses));
    if (edtUsuario)
        recarrega(edtUsuario, itens(m_aplicativo.dtbAplicativo, kUsuarios));
}

// Fills f and mov from the ticked fields. Nothing is connected or printed until every check has
// passed. A refusal here shows a notice and leaves the focus alone.
void JanelaLogProdutos::executa(bool)
{
    FiltroProdutos f;
    const auto de = dataDigitada(edtData1->text());
    const auto ate = dataDigitada(edtData2->text());
    if (!de || !ate)
        return avisa(msgData(QString::fromUtf8("Periodo de apuração")));
    // Both ends must be whole numbers: 10 and 20 give the pair {10, 20}, while 10 and "abc" are
    // refused.
    if (chkCodRed->isChecked()) {
        const auto c1 = inteiroDigitado(edtCod1->text());
        const auto c2 = inteiroDigitado(edtCod2->text());
        if (!c1 || !c2)
            return avisa(QString::fromUtf8("Código reduzido: informe os dois códigos em números inteiros."));
        f.codigos = std::pair{*c1, *c2};
    }
    // Bar codes stay text and are only trimmed, so leading zeros are kept.
    if (chkNumero->isChecked())
        f.barras = std::pair{edtCodBar->text().trimmed(), edtBar2->text().trimmed()};
    if (chkNome->isChecked())
        f.nome = edtNome->text().trimmed();
    if (chkDepartamento->isChecked()) {
        // A ticked filter with nothing chosen is refused here instead of going on as an empty
        // list.
        if (departamentos().isEmpty())
            return avisa(QStringLiteral("Departamento: escolha ao menos um departamento."));
        f.departamentos = departamentos();
    }
    if (chkfornecedor->isChecked()) {
        // A combo box with no choice has index -1, and its empty data would read as code 0, so
        // this test has to come before toInt.
        if (edtFornecedor->currentIndex() < 0)
            return avisa(QStringLiteral("Fornecedor: escolha o fornecedor."));
        f.fornecedor = edtFornecedor->currentData().toInt();
    }
    if (rdSubC->isChecked()) {
        if (edtSubc->currentIndex() < 0)
            return avisa(QString::fromUtf8("Sub classifiação: escolha a sub classificação."));
        f.subClasse = edtSubc->currentData().toString();
    }
    FiltroMovimentos mov;
    // Both pointers are null in the price log; mov then keeps its defaults and is not passed to
    // that report.
    if (chkAjuste)
        mov.somenteAjuste = chkAjuste->isChecked();
    if (chkUsuario && chkUsuario->isChecked()) {
        if (edtUsuario->currentIndex() < 0)
            return avisa(QString::fromUtf8("Usuário: escolha o usuário."));
        mov.usuario = edtUsuario->currentData().toString();
    }
    f.ordemNome = rdNome->isChecked();
    // An open connection is used as it stands, with no new snapshot per run. This step has to come
    // before the reports read through Leitura.
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    const Leitura leitura{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    if (m_log == Log::Precos)
        imprimeLogPrecos(m, leitura, f, *de, *ate);
    else
        imprimeLogEstoque(m, leitura, f, mov, *de, *ate);
}

// Fixes the log, the form name and the caption; all behaviour is in JanelaLogProdutos.
TMrgLogPrecos::TMrgLogPrecos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaLogProdutos(ctx, rdp, aplicativo, Log::Precos, QStringLiteral("MrgLogPrecos"), QString::fromUtf8("Relatório de alteração de preços"),
                        parent)
{
}

// The same window with Log::Estoque, the value that adds the adjustment and user fields.
TMrgRelatorioEstoque::TMrgRelatorioEstoque(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaLogProdutos(ctx, rdp, aplicativo, Log::Estoque, QStringLiteral("MrgRelatorioEstoque"),
                        QString::fromUtf8("Relatório de log de estoque"), parent)
{
}

// ---- losses, transfers and production ----

namespace {

// The texts that tell the three movement windows apart. The members point to string literals,
// which last as long as the program, so the struct can be returned by value and owns nothing.
struct DadosTroca {
    const char* nomeForm;
    const char* legenda;
    const char* titulo;
    const char* rotuloData;
};

// Producao leaves the switch and takes the last return, which also gives a result for a value
// outside the enum. With no default label, a compiler can warn when a new enumerator is not
// handled.
DadosTroca dadosTroca(Troca t)
{
    switch (t) {
    case Troca::Perdas:
        return {"mrgMercadoriasPerdasEstoque", "Perdas e sobras do estoque", "Relatório de perdas e sobras do estoque", "Data de emissão"};
    case Troca::Trocas:
        return {"mrgMercadoriasTrocaEstoqueEmpresa", "Troca de estoque entre empresas", "Relatório de troca de estoque entre empresas",
                "Data de operação"};
    case Troca::Producao:
        break;
    }
    return {"mrgProducaoestoque", "Produção do estoque", "Relatório de produção de estoque", "Data de operação"};
}

} // namespace

// dadosTroca is called once for each text because the base constructor runs before any member
// could hold the result.
JanelaTrocas::JanelaTrocas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, Troca troca, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QLatin1String(dadosTroca(troca).nomeForm), QString::fromUtf8(dadosTroca(troca).legenda), false, parent,
                      Vestido::Vestido, QString::fromUtf8(dadosTroca(troca).titulo)),
      m_aplicativo(aplicativo), m_troca(troca)
{
    // The fields are made as children of the widget that carries the corpo layout, not of the
    // window itself.
    QWidget* area = corpo->parentWidget();
    rdCodRed = opcao(area, "rdCodRed", QString::fromUtf8("Código reduzido"));
    rdNome = opcao(area, "rdNome", QStringLiteral("Nome produto"));
    rdMerc = opcao(area, "rdMerc", QString::fromUtf8("Relatório"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QStringLiteral(" Ordem de listagem"), {rdCodRed, rdNome}));
    // The listing starts by name, although rdCodRed stands first in the group.
    rdNome->setChecked(true);
    topo->addWidget(grupo(area, QString::fromUtf8("Modelo de impressão"), {rdMerc}));
    topo->addStretch();
    corpo->addLayout(topo);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    auto* g = new QGridLayout(selecao);
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    // Losses show "Data de emissão", the other two "Data de operação". executa takes the caption
    // back from this box for its date message, so the two agree.
    chkData = filtro(selecao, "chkData", QString::fromUtf8(dadosTroca(troca).rotuloData), {edtData1, edtData2});
    edtMerc = edita(selecao, "edtMerc", 330, 50);
    maiusculas(edtMerc);
    chkMerc = filtro(selecao, "chkMerc", QStringLiteral("Produtos"), {edtMerc});
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    linha(chkData, {edtData1, new QLabel(QStringLiteral("a"), selecao), edtData2});
    linha(chkMerc, {edtMerc});
    // Exactly one branch runs, so each window gets only its own extra filters. The pointers of the
    // other branches stay null, and that is how padroes and executa know a filter is absent.
    if (troca == Troca::Perdas) {
        EDTMOT = edita(selecao, "EDTMOT", 330, 50);
        CHKMOT = filtro(selecao, "CHKMOT", QStringLiteral("Motivo"), {EDTMOT});
        linha(CHKMOT, {EDTMOT});
    } else if (troca == Troca::Trocas) {
        edtCodB = edita(selecao, "edtCodB", 90, 10);
        edtCodR = edita(selecao, "edtCodR", 90, 10);
        edtCodB->setText(QStringLiteral("0"));
        edtCodR->setText(QStringLiteral("0"));
        chkCodB = filtro(selecao, "chkCodB", QStringLiteral("Empresa que baixa"), {edtCodB});
        chkCodR = filtro(selecao, "chkCodR", QStringLiteral("Empresa que recebe"), {edtCodR});
        linha(chkCodB, {edtCodB});
        linha(chkCodR, {edtCodR});
    } else {
        edtDepartamento = lista(selecao, "edtDepartamento", {});
        chkDepartamento = filtro(selecao, "chkDepartamento", QStringLiteral("Departamento "), {edtDepartamento});
        linha(chkDepartamento, {edtDepartamento});
    }
    corpo->addWidget(selecao);
    corpo->addStretch();
    resize(760, 460);
}

// Only production has a list to fill. The dates are left as they are, unlike in the log window.
void JanelaTrocas::padroes()
{
    if (edtDepartamento)
        recarrega(edtDepartamento, itens(m_aplicativo.dtbAplicativo, kDepartamentos));
}

void JanelaTrocas::executa(bool)
{
    FiltroTrocas f;
    // The period is optional here: without the tick no date is checked and f.periodo keeps its
    // default.
    if (chkData->isChecked()) {
        const auto de = dataDigitada(edtData1->text());
        const auto ate = dataDigitada(edtData2->text());
        if (!de || !ate)
            return avisa(msgData(chkData->text()));
        f.periodo = std::pair{*de, *ate};
    }
    if (chkMerc->isChecked())
        f.produto = edtMerc->text().trimmed();
    // The pointer test has to come first: && stops at a null CHKMOT before isChecked is called.
    // The filters below follow the same pattern.
    if (CHKMOT && CHKMOT->isChecked())
        f.motivo = EDTMOT->text().trimmed();
    // The two companies are checked apart, each with its own message, so either can be given
    // without the other.
    if (chkCodB && chkCodB->isChecked()) {
        const auto c = inteiroDigitado(edtCodB->text());
        if (!c)
            return avisa(QString::fromUtf8("Empresa que baixa: informe o código da empresa em números."));
        f.empresaBaixa = *c;
    }
    if (chkCodR && chkCodR->isChecked()) {
        const auto c = inteiroDigitado(edtCodR->text());
        if (!c)
            return avisa(QString::fromUtf8("Empresa que recebe: informe o código da empresa em números."));
        f.empresaRecebe = *c;
    }
    if (chkDepartamento && chkDepartamento->isChecked()) {
        // Index -1 means no department was chosen; without this test the filter would get code 0.
        if (edtDepartamento->currentIndex() < 0)
            return avisa(QStringLiteral("Departamento: escolha o departamento."));
        f.departamento = edtDepartamento->currentData().toInt();
    }
    f.ordemNome = rdNome->isChecked();
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    // These reports read the main connection, as they always did.
    imprimeTrocas(m, Leitura{m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo}, m_troca, f);
}
