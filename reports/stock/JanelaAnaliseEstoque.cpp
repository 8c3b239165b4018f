/*
 * Builds the window that collects the options of the stock movement analysis, checks them and
 * starts the print. The constructor lays out the order, the model and a column of filters; padroes
 * sets the dates and loads the choice lists; executa turns the ticked filters into a FiltroAnalise
 * and the print choices into an OpcoesAnalise. Input is checked before novoRetrato and the reading
 * of rows, so a refused field stops the run early. The choice lists come from dtbAplicativo, the
 * report's rows from dtbAplicativoMrg.
 */
#include "JanelaAnaliseEstoque.h"

#include "CamposAnalise.h"
#include "ImpressaoAnalise.h"

#include <reports/common/MoldeRelatorio.h>

#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Creates the controls but leaves the choice lists empty. A filter with fields has a check box,
// and executa takes the fields into the filter only when it is ticked.
TMrgAnaliseEstoqueBD::TMrgAnaliseEstoqueBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgAnaliseEstoqueBD"), u("Análise do movimento de estoque"), false, parent, Vestido::Classico),
      m_aplicativo(aplicativo)
{
    setObjectName(QStringLiteral("MrgAnaliseEstoqueBD"));
    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);
    auto* esquerda = new QVBoxLayout;
    rdCodRed = opcao(this, "rdCodRed", u("Código reduzido"));
    rdCodBar = opcao(this, "rdCodBar", u("Código de barras"));
    rdNome = opcao(this, "rdNome", u("Nome do produto"));
    rdReferencia = opcao(this, "rdReferencia", u("Referência"));
    esquerda->addWidget(grupo(this, u("Ordem de listagem"), {rdCodRed, rdCodBar, rdNome, rdReferencia}));
    rdProduto = opcao(this, "rdProduto", u("Por produto"));
    rdSetor = opcao(this, "rdSetor", u("Por departamento"));
    esquerda->addWidget(grupo(this, u("Modelo de impressão"), {rdProduto, rdSetor}));
    rdAnalise = opcao(this, "rdAnalise", u("Relatório de análise de estoque"));
    auto* modelo = grupo(this, u("Modelo"), {rdAnalise});
    rdTotal = new QCheckBox(u("Imprimir somente totalizador"), modelo);
    rdTotal->setObjectName(QStringLiteral("rdTotal"));
    modelo->layout()->addWidget(rdTotal);
    rdTotal->setVisible(false);
    esquerda->addWidget(modelo);
    // Shown with "Por departamento" only, unchecked whenever the model changes.
    for (QRadioButton* r : {rdProduto, rdSetor})
        connect(r, &QRadioButton::toggled, this, [this] {
            // A change of model fires toggled on both buttons. Each run reads rdSetor itself, so
            // the second ends in the same state as the first.
            rdTotal->setChecked(false);
            rdTotal->setVisible(rdSetor->isChecked());
        });
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto* selecao = new QGroupBox(u("Seleção"), this);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Adds one filter row: the caption or check box in column 0, the fields side by side in column
    // 1. l is the next free row and moves on here, so rows appear in the order of the calls.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    Data1 = edita(selecao, "Data1", 95, 10);
    Data2 = edita(selecao, "Data2", 95, 10);
    linha(new QLabel(u("Data inicial"), selecao), {Data1, new QLabel(u("Data final"), selecao), Data2});
    edtCod1 = edita(selecao, "edtCod1", 80, 10);
    edtCod2 = edita(selecao, "edtCod2", 80, 10);
    // filtro receives the fields it governs, so they must exist before the check box.
    chkCodRed = filtro(selecao, "chkCodRed", u("Código reduzido"), {edtCod1, edtCod2});
    linha(chkCodRed, {edtCod1, new QLabel(QStringLiteral("a"), selecao), edtCod2});
    // The names are close: edtCodBar and edtBar2 bound the range, while edtcodbarras below holds
    // the one barcode to match.
    edtCodBar = edita(selecao, "edtCodBar", 130, 30);
    edtBar2 = edita(selecao, "edtBar2", 130, 30);
    chkNumero = filtro(selecao, "chkNumero", u("Código de barras ( por intervalo )"), {edtCodBar, edtBar2});
    linha(chkNumero, {edtCodBar, new QLabel(QStringLiteral("a"), selecao), edtBar2});
    edtcodbarras = edita(selecao, "edtcodbarras", 160, 30);
    chkCodBarras = filtro(selecao, "chkCodBarras", u("Código de barras igual a"), {edtcodbarras});
    linha(chkCodBarras, {edtcodbarras});
    edtDiferente = edita(selecao, "edtDiferente", 160, 30);
    chkDiferente = filtro(selecao, "chkDiferente", u("Diferente de"), {edtDiferente});
    linha(chkDiferente, {edtDiferente});
    edtNome = edita(selecao, "edtNome", 300, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", u("Nome do produto"), {edtNome});
    linha(chkNome, {edtNome});
    edtReferencia = edita(selecao, "edtReferencia", 160, 30);
    chkReferencia = filtro(selecao, "chkReferencia", u("Referência"), {edtReferencia});
    linha(chkReferencia, {edtReferencia});
    edtLocaliz = edita(selecao, "edtLocaliz", 160, 30);
    chkLocaliz = filtro(selecao, "chkLocaliz", u("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    lblDep = new QLabel(selecao);
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    chkDepartamento->setText(u("Departamento ( exato )"));
    linha(chkDepartamento, {lblDep});
    edtNomeDepart = edita(selecao, "edtNomeDepart", 200, 40);
    maiusculas(edtNomeDepart);
    chkDepartComposta = filtro(selecao, "chkDepartComposta", u("Departamento ( composto )"), {edtNomeDepart}, false);
    linha(chkDepartComposta, {edtNomeDepart});
    // This list and the four below start empty and are filled by padroes.
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 260);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    edtPis = lista(selecao, "edtPis", {}, 260);
    chkPis = filtro(selecao, "chkPis", u("Tributação de PIS e COFINS"), {edtPis});
    linha(chkPis, {edtPis});
    edtTributacao = lista(selecao, "edtTributacao", {}, 260);
    chkTributacao = filtro(selecao, "chkTributacao", u("Tributação ICMS"), {edtTributacao});
    linha(chkTributacao, {edtTributacao});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chkSetor = filtro(selecao, "chkSetor", u("Setor"), {edtSetor});
    linha(chkSetor, {edtSetor});
    edtSubc = lista(selecao, "edtSubc", {}, 200);
    chkSubc = filtro(selecao, "chkSubc", u("Sub classifiação"), {edtSubc});
    linha(chkSubc, {edtSubc});
    rMarcados = opcao(selecao, "rMarcados", u("Sim"));
    rDesmarcados = opcao(selecao, "rDesmarcados", u("Não"));
    // The two buttons go into one container, so filtro gets the pair as a single field.
    auto* estoque = grupoEmLinha(selecao, {rMarcados, rDesmarcados});
    chkEstoque = filtro(selecao, "chkEstoque", u("Produto de estoque"), {estoque});
    linha(chkEstoque, {estoque});
    rbAtivos = opcao(selecao, "rbAtivos", u("Ativos"));
    rbInativos = opcao(selecao, "rbInativos", u("Inativos"));
    auto* ativos = grupoEmLinha(selecao, {rbAtivos, rbInativos});
    chkProdutos = filtro(selecao, "chkProdutos", u("Produtos"), {ativos});
    // Ticked from the start, so a run keeps to active or inactive products unless the user clears
    // it.
    chkProdutos->setChecked(true);
    linha(chkProdutos, {ativos});
    chkMinimo = new QCheckBox(u("Quantidade estoque  < quantidade mínima"), selecao);
    chkMinimo->setObjectName(QStringLiteral("chkMinimo"));
    g->addWidget(chkMinimo, l++, 0, 1, 2);
    auto marca = [&](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, selecao);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    chkCodGer = marca("chkCodGer", u("Códigos gerados"));
    chkVlrVenda = marca("chkVlrVenda", u("Valor de venda > 0"));
    chkVenda0 = marca("chkVenda0", u("Valor de venda = 0"));
    g->addWidget(emLinha(selecao, {chkCodGer, chkVlrVenda, chkVenda0}), l++, 0, 1, 2);
    // l is now the row after the last one; giving it the stretch keeps the filters packed at the
    // top.
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);
    resize(1000, 640);
}

// Sets the period from 30 days ago to today, so on 31 March it starts at 1 March, and reloads the
// five choice lists.
void TMrgAnaliseEstoqueBD::padroes()
{
    const QDate hoje = QDate::currentDate();
    Data1->setText(vk::relatorios::data(hoje.addDays(-30)));
    Data2->setText(vk::relatorios::data(hoje));
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtPis, itens(db, QStringLiteral("select COD_TRIB, DESC_TRIB from TRIBUTOS_PC order by COD_TRIB")));
    recarrega(edtTributacao, itens(db, QStringLiteral("select COD_PROG, NOM_ALI from ALIQUOTAS where Aliquota>0 or cod_prog>='16' order by COD_PROG")));
    // One column only: for sectors and sub classes executa uses the text shown, where the three
    // lists above also supply a code.
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
    recarrega(edtSubc, itens(db, QStringLiteral("Select Distinct SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by SUB_CLASSE")));
}

// Checks the form, builds filter and options, reads the rows and prints them. The bool argument is
// not used.
void TMrgAnaliseEstoqueBD::executa(bool)
{
    // Shows the reason and moves the focus to the refused field. It returns nothing, so "return
    // recusa(...)" both reports and leaves executa.
    auto recusa = [&](QWidget* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
    };
    OpcoesAnalise o;
    if (const auto r = lePeriodo(Data1, Data2, u("Periodo"), o.periodo))
        return recusa(r->campo, r->texto);
    o.textoDe = Data1->text().trimmed();
    o.textoAte = Data2->text().trimmed();
    FiltroAnalise f;
    // Code order is also the fallback when no button is checked.
    f.ordem = rdCodBar->isChecked() ? OrdemAnalise::Barras : rdNome->isChecked() ? OrdemAnalise::Nome
              : rdReferencia->isChecked()                   ? OrdemAnalise::Referencia
                                                            : OrdemAnalise::Codigo;
    if (chkCodRed->isChecked())
        if (const auto r = leCodigos(edtCod1, edtCod2, f.codigos))
            return recusa(r->campo, r->texto);
    // The choice lists are checked in one pass, ahead of the reads below, and the first refusal
    // ends the run. The sector is checked here but does not go into f; it is applied further down
    // through the departments.
    for (const auto& [c, l, oq] : {std::tuple{chkFornecedor, edtFornecedor, "um fornecedor"}, {chkPis, edtPis, "uma tributação"},
                                   {chkTributacao, edtTributacao, "uma tributação"}, {chkSetor, edtSetor, "um setor"},
                                   {chkSubc, edtSubc, "uma sub classificação"}})
        if (const auto r = leEscolha(c, l, oq))
            return recusa(r->campo, r->texto);
    if (chkFornecedor->isChecked())
        f.fornecedor = edtFornecedor->currentData().toInt();
    if (chkPis->isChecked())
        f.pisCofins = std::pair{edtPis->currentData().toInt(), edtPis->currentText()};
    if (chkTributacao->isChecked())
        f.icms = edtTributacao->currentData().toString();
    if (chkSubc->isChecked())
        f.subClasse = edtSubc->currentText();
    if (chkCodBarras->isChecked())
        f.barras = edtcodbarras->text();
    if (chkDiferente->isChecked())
        f.diferente = edtDiferente->text();
    if (chkNome->isChecked())
        f.nome = edtNome->text();
    if (chkReferencia->isChecked())
        f.referencia = edtReferencia->text();
    if (chkLocaliz->isChecked())
        f.localizacao = edtLocaliz->text();
    if (chkDepartamento->isChecked())
        f.departamentos = departamentos();
    // With the box clear deEstoque keeps its default; ticked, it becomes true for "Sim" and false
    // otherwise.
    if (chkEstoque->isChecked())
        f.deEstoque = rMarcados->isChecked();
    // Ticked with neither button chosen, this counts as active.
    if (chkProdutos->isChecked())
        f.ativos = !rbInativos->isChecked();
    f.abaixoDoMinimo = chkMinimo->isChecked();
    f.codigosGerados = chkCodGer->isChecked();
    f.vendaPositiva = chkVlrVenda->isChecked();
    f.vendaZero = chkVenda0->isChecked();
    if (chkNumero->isChecked())
        f.faixaBarras = std::pair{edtCodBar->text().trimmed(), edtBar2->text().trimmed()};
    if (chkDepartComposta->isChecked())
        f.departamentoComposto = edtNomeDepart->text().trimmed().toUpper();

    // Placed after the checks and before the first read through db and tr.
    novoRetrato(m_aplicativo);
    vk::db::Database& db = m_aplicativo.dtbAplicativoMrg;
    vk::db::Transaction* tr = &m_aplicativo.ibtAplicativoMrg;
    o.porDepartamento = rdSetor->isChecked();
    o.somenteTotais = o.porDepartamento && rdTotal->isChecked();
    const std::optional<QString> setor = chkSetor->isChecked() ? std::optional<QString>(edtSetor->currentText()) : std::nullopt;
    // The sector narrows the print in one of two ways. By department it goes to
    // departamentosDoModelo together with the chosen departments, which gives the list to print;
    // by product it becomes the test o.passa.
    if (o.porDepartamento) {
        o.departamentos = departamentosDoModelo(db, tr, setor, f.departamentos, rdCodRed->isChecked());
    } else if (setor) {
        const QList<int> doSetor = departamentosDoSetor(db, tr, *setor);
        // The list is captured by value, so the test outlives this block. With departments 3 and 7
        // in the sector, passa(7) is true and passa(5) false; with an empty list every department
        // fails.
        o.passa = [doSetor](int dep) { return doSetor.contains(dep); };
    }
    // f does not carry the sector, so these rows may include products outside it; the options in o
    // hold that limit for the print.
    const QList<LinhaAnalise> linhas = linhasAnalise(db, tr, o.periodo, f);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeAnalise(m, linhas, o);
}
