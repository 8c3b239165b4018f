/*
 * Builds a form of filters and turns its ticked boxes into one printed run. The constructor only
 * creates and places the fields; padroes fills the three drop-down lists, which start empty.
 * executa reads the fields in order and stops at the first refusal, then takes a new snapshot,
 * works out which departments the sector and the model allow, reads the lines and hands them with
 * the options to the print routine. The lists come from one database object and the run reads
 * through another, so the two must not be mixed up.
 */
#include "JanelaMediaCompraVenda.h"

#include "CamposAnalise.h"
#include "ImpressaoMediaCompraVenda.h"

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

// Decodes the literal as UTF-8, which the accented captions need; this source must stay saved in
// that encoding.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TMrgMediaCompraVenda::TMrgMediaCompraVenda(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgMediaCompraVenda"), u("Relatório de média de compra e venda"), false, parent, Vestido::Vestido,
                      u("Média de compra e venda")),
      m_aplicativo(aplicativo)
{
    setObjectName(QStringLiteral("MrgMediaCompraVenda"));
    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);
    corpo->setContentsMargins(4, 4, 4, 4);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(this, "rdProduto", u("Nome do produto"));
    rdCodBar = opcao(this, "rdCodBar", u("Código de barras"));
    rdCodRed = opcao(this, "rdCodRed", u("Código reduzido"));
    esquerda->addWidget(grupo(this, u(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed}));
    rdMerc = opcao(this, "rdMerc", u("Por produto"));
    rdSetor = opcao(this, "rdSetor", u("Por departamento"));
    esquerda->addWidget(grupo(this, u("Modelo de impressão"), {rdMerc, rdSetor}));
    rdTotalItens = opcao(this, "rdTotalItens", u("Totalizador p/ itens"));
    esquerda->addWidget(grupo(this, QString(), {rdTotalItens}));
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto* selecao = new QGroupBox(u("Seleção"), this);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Captures l by reference and raises it only in the second addWidget, so a label and its
    // fields share a row and the next call starts a new one.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 95, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 95, 10);
    // The edits are created before their box because filtro receives the pointers themselves; the
    // same order holds for the rows below.
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", u("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataEmi2, {edtDataEmi1, new QLabel(QStringLiteral("a"), selecao), edtDataEmi2});
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", u("Nome do produto"), {edtProduto2});
    linha(chkNomePro2, {edtProduto2});
    edtCodBar2 = edita(selecao, "edtCodBar2", 160, 30);
    chkCodBar2 = filtro(selecao, "chkCodBar2", u("Código de barras"), {edtCodBar2});
    linha(chkCodBar2, {edtCodBar2});
    edtCodRed2 = edita(selecao, "edtCodRed2", 80, 10);
    edtcodRed22 = edita(selecao, "edtcodRed22", 80, 10);
    edtCodRed2->setText(QStringLiteral("0"));
    edtcodRed22->setText(QStringLiteral("0"));
    chkCodRed2 = filtro(selecao, "chkCodRed2", u("Código reduzido"), {edtCodRed2, edtcodRed22});
    linha(chkCodRed2, {edtCodRed2, new QLabel(QStringLiteral("a"), selecao), edtcodRed22});
    lblDep = new QLabel(selecao);
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    linha(chkSetor2, {lblDep});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 260);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chksetor = filtro(selecao, "chksetor", u("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    edtSubc = lista(selecao, "edtSubc", {}, 200);
    rdSubC = filtro(selecao, "rdSubC", u("Sub classifiação"), {edtSubc});
    linha(rdSubC, {edtSubc});
    // After the eight rows, 0 to 7, l is 8: that empty row takes the spare height and keeps the
    // filters at the top.
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);
    resize(1000, 600);
}

// executa later takes the supplier from the item's data, as a number, but the sector and the sub
// class from the visible text, so those two texts must stay equal to the stored column values.
void TMrgMediaCompraVenda::padroes()
{
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
    recarrega(edtSubc, itens(db, QStringLiteral("Select Distinct SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by SUB_CLASSE")));
}

// The flag is ignored: the run prints whichever value it gets.
void TMrgMediaCompraVenda::executa(bool)
{
    auto recusa = [&](QWidget* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
    };
    // Stays empty while the date box is unticked, which tells the line reader that no period was
    // asked for.
    std::optional<Periodo> periodo;
    if (chkDataEmi2->isChecked()) {
        Periodo p;
        if (const auto r = lePeriodo(edtDataEmi1, edtDataEmi2, u("Data de emissão"), p))
            return recusa(r->campo, r->texto);
        periodo = p;
    }
    FiltroSugestao f;
    // Name is the fallback, so it also applies when neither of the other two orders is chosen.
    f.ordem = rdCodBar->isChecked() ? OrdemSugestao::Barras : rdCodRed->isChecked() ? OrdemSugestao::Codigo : OrdemSugestao::Nome;
    if (chkCodRed2->isChecked())
        if (const auto r = leCodigos(edtCodRed2, edtcodRed22, f.codigos))
            return recusa(r->campo, r->texto);
    // Only the first entry spells out std::tuple; the other braces take its type, so each entry
    // needs a QCheckBox, a QComboBox and a literal. This check comes before the selections are
    // read below.
    for (const auto& [c, l, o] : {std::tuple{chkFornecedor, edtFornecedor, "um fornecedor"}, {chksetor, edtSetor, "um setor"},
                                  {rdSubC, edtSubc, "uma sub classificação"}})
        if (const auto r = leEscolha(c, l, o))
            return recusa(r->campo, r->texto);
    if (chkFornecedor->isChecked())
        f.fornecedor = edtFornecedor->currentData().toInt();
    if (rdSubC->isChecked())
        f.subClasse = edtSubc->currentText();
    if (chkSetor2->isChecked())
        f.departamentos = departamentos();
    if (chkNomePro2->isChecked())
        f.nomeInicio = edtProduto2->text();
    if (chkCodBar2->isChecked())
        f.barras = edtCodBar2->text();

    // Placed after the last check so that a refused run takes no new snapshot, and before the
    // first query because the reads below go through this database and transaction.
    novoRetrato(m_aplicativo);
    vk::db::Database& db = m_aplicativo.dtbAplicativoMrg;
    vk::db::Transaction* tr = &m_aplicativo.ibtAplicativoMrg;
    OpcoesMedia o;
    o.porDepartamento = rdSetor->isChecked();
    // The sector is not part of f, so the line query does not narrow by it. By department it
    // limits the model's department list; by product it becomes a test on the department.
    const std::optional<QString> setor = chksetor->isChecked() ? std::optional<QString>(edtSetor->currentText()) : std::nullopt;
    if (o.porDepartamento) {
        o.departamentos = departamentosDoModelo(db, tr, setor, f.departamentos, rdCodRed->isChecked());
    } else if (setor) {
        const QList<int> doSetor = departamentosDoSetor(db, tr, *setor);
        // The list is captured by value because the test is called after this block has ended.
        // With departments 3 and 7 in the sector, 7 passes and 5 does not; an empty list lets none
        // pass.
        o.passa = [doSetor](int dep) { return doSetor.contains(dep); };
    }
    const QList<LinhaMedia> linhas = linhasMediaCompraVenda(db, tr, periodo, f);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeMediaCompraVenda(m, linhas, o);
}
