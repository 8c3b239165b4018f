/*
 * Gathers the choices for a purchase suggestion, checks them, reads the product rows for the
 * period and prints them or sends them to a sheet. padroes fills the lists from the main
 * connection, while executa reads through the report connection, so its queries must follow
 * novoRetrato. The filter f narrows the products as they are read; the options o carry the period
 * and the days and go on to the printer. The sector never enters the filter: it is turned into
 * departments, in one of two ways depending on the model.
 */
#include "JanelaSugestaoCompra.h"

#include "CamposAnalise.h"
#include "ImpressaoSugestao.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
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

TMrgSugestaoCompra::TMrgSugestaoCompra(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgSugestaoCompra"), u("Relatório de Sugestão de Compras"), true, parent, Vestido::Vestido,
                      u("Relatório de sugestão de compras")),
      m_aplicativo(aplicativo)
{
    setObjectName(QStringLiteral("MrgSugestaoCompra"));
    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);
    corpo->setContentsMargins(4, 4, 4, 4);
    auto* esquerda = new QVBoxLayout;
    rdNome = opcao(this, "rdNome", u("Nome do produto"));
    rdBarras = opcao(this, "rdBarras", u("Código de barras"));
    rdCodigo = opcao(this, "rdCodigo", u("Código reduzido"));
    esquerda->addWidget(grupo(this, u("Ordem de listagem"), {rdNome, rdBarras, rdCodigo}));
    rdProduto = opcao(this, "rdProduto", u("Por produto"));
    rdDepartamento = opcao(this, "rdDepartamento", u("Por departamento"));
    esquerda->addWidget(grupoEmLinha(this, {rdProduto, rdDepartamento}));
    rdTotalizador = opcao(this, "rdTotalizador", u("Totalizador p/ itens"));
    esquerda->addWidget(grupo(this, u("Modelo"), {rdTotalizador}));
    auto* periodo = new QGroupBox(u("Periodo de análise das vendas"), this);
    auto* lp = new QHBoxLayout(periodo);
    edtData1 = edita(periodo, "edtData1", 95, 10);
    edtData2 = edita(periodo, "edtData2", 95, 10);
    lp->addWidget(edtData1);
    lp->addWidget(new QLabel(QStringLiteral("a"), periodo));
    lp->addWidget(edtData2);
    lp->addStretch();
    esquerda->addWidget(periodo);
    auto* dias = new QGroupBox(u("Número de dias para vender"), this);
    auto* ld = new QHBoxLayout(dias);
    edtDias = edita(dias, "edtDias", 80, 6);
    // The window opens with 0, which executa refuses, so the user has to state the days before the
    // first run.
    edtDias->setText(QStringLiteral("0"));
    ld->addWidget(edtDias);
    ld->addStretch();
    esquerda->addWidget(dias);
    chkSomenteComprar = new QCheckBox(u("Imprimir somente produtos para comprar"), this);
    chkSomenteComprar->setObjectName(QStringLiteral("chkSomenteComprar"));
    esquerda->addWidget(chkSomenteComprar);
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto* selecao = new QGroupBox(u("Seleção de dados"), this);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Only the second addWidget moves l on, so a label and its fields share a row, and the order
    // of the calls below is the order on the screen.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    edtNomeInicio = edita(selecao, "edtNomeInicio", 300, 50);
    maiusculas(edtNomeInicio);
    chkNomeInicio = filtro(selecao, "chkNomeInicio", u("Nome do produto - Inicio"), {edtNomeInicio});
    linha(chkNomeInicio, {edtNomeInicio});
    edtNomeQualquer = edita(selecao, "edtNomeQualquer", 300, 50);
    chkNomeQualquer = filtro(selecao, "chkNomeQualquer", u("Nome do produto - qualquer posição"), {edtNomeQualquer}, false);
    linha(chkNomeQualquer, {edtNomeQualquer});
    edtBarras = edita(selecao, "edtBarras", 160, 30);
    chkBarras = filtro(selecao, "chkBarras", u("Código de barras"), {edtBarras});
    linha(chkBarras, {edtBarras});
    edtCod1 = edita(selecao, "edtCod1", 80, 10);
    edtCod2 = edita(selecao, "edtCod2", 80, 10);
    edtCod1->setText(QStringLiteral("0"));
    edtCod2->setText(QStringLiteral("0"));
    chkCodigo = filtro(selecao, "chkCodigo", u("Código reduzido"), {edtCod1, edtCod2});
    linha(chkCodigo, {edtCod1, new QLabel(QStringLiteral("a"), selecao), edtCod2});
    lblDep = new QLabel(selecao);
    // Departments have no list box here: the label is handed to filtroDepartamentos, and executa
    // takes the choice from the inherited departamentos().
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    linha(chkDepartamento, {lblDep});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 260);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chkSetor = filtro(selecao, "chkSetor", u("Setor"), {edtSetor});
    linha(chkSetor, {edtSetor});
    edtClasse = lista(selecao, "edtClasse", {}, 200);
    chkClasse = filtro(selecao, "chkClasse", u("Sub classifiação"), {edtClasse});
    linha(chkClasse, {edtClasse});
    // Eight filters fill rows 0 to 7; the stretch goes to the empty row 8 and pushes them to the
    // top.
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);
    resize(1000, 600);
}

void TMrgSugestaoCompra::padroes()
{
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    // This select and the next bring one text column and no code, which is why executa reads both
    // lists with currentText. Null values are kept out.
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
    recarrega(edtClasse, itens(db, QStringLiteral("Select Distinct SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by SUB_CLASSE")));
}

void TMrgSugestaoCompra::executa(bool planilha)
{
    auto recusa = [&](QWidget* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
    };
    const QString precisa = u("É preciso informar o período e o número de dias.");
    // Blank dates are caught before lePeriodo so that they get the message saying what a run
    // needs. The focus goes to the first blank box: with only edtData2 empty, it goes there.
    if (edtData1->text().trimmed().isEmpty() || edtData2->text().trimmed().isEmpty())
        return recusa(edtData1->text().trimmed().isEmpty() ? edtData1 : edtData2, precisa);
    Periodo periodo;
    if (const auto r = lePeriodo(edtData1, edtData2, u("Periodo de análise das vendas"), periodo))
        return recusa(r->campo, r->texto);
    // Two refusals with different texts: "abc" gives no value at all, while 0 is a whole number
    // but does not serve as a number of days.
    const auto dias = inteiroDigitado(edtDias->text());
    if (!dias)
        return recusa(edtDias, u("Número de dias para vender: informe um número inteiro."));
    if (*dias == 0)
        return recusa(edtDias, precisa);
    FiltroSugestao f;
    // Name is the fallback order, used when neither rdBarras nor rdCodigo is marked.
    f.ordem = rdBarras->isChecked() ? OrdemSugestao::Barras : rdCodigo->isChecked() ? OrdemSugestao::Codigo : OrdemSugestao::Nome;
    if (chkCodigo->isChecked())
        if (const auto r = leCodigos(edtCod1, edtCod2, f.codigos))
            return recusa(r->campo, r->texto);
    for (const auto& [c, l, o] : {std::tuple{chkFornecedor, edtFornecedor, "um fornecedor"}, {chkSetor, edtSetor, "um setor"},
                                  {chkClasse, edtClasse, "uma sub classificação"}})
        if (const auto r = leEscolha(c, l, o))
            return recusa(r->campo, r->texto);
    if (chkFornecedor->isChecked())
        f.fornecedor = edtFornecedor->currentData().toInt();
    if (chkClasse->isChecked())
        f.subClasse = edtClasse->currentText();
    // Unlike the supplier, this can be several departments, and the whole list goes into the
    // filter.
    if (chkDepartamento->isChecked())
        f.departamentos = departamentos();
    if (chkNomeInicio->isChecked())
        f.nomeInicio = edtNomeInicio->text();
    if (chkNomeQualquer->isChecked())
        f.nomeQualquer = edtNomeQualquer->text();
    if (chkBarras->isChecked())
        f.barras = edtBarras->text();

    // Every check that can refuse the run is above, so the snapshot is renewed only for a run that
    // goes ahead.
    novoRetrato(m_aplicativo);
    vk::db::Database& db = m_aplicativo.dtbAplicativoMrg;
    vk::db::Transaction* tr = &m_aplicativo.ibtAplicativoMrg;
    OpcoesSugestao o;
    o.periodo = periodo;
    o.diasVender = *dias;
    o.somenteComprar = chkSomenteComprar->isChecked();
    o.porDepartamento = rdDepartamento->isChecked();
    const QString setor = chkSetor->isChecked() ? edtSetor->currentText() : QString();
    if (o.porDepartamento) {
        // The model by department needs the departments themselves, not just a test on them. An
        // unticked filter goes as nullopt, which keeps "no filter" apart from a ticked one whose
        // text or list is empty.
        o.departamentos = departamentosDoModelo(db, tr, chkSetor->isChecked() ? std::optional<QString>(setor) : std::nullopt,
                                                chkDepartamento->isChecked() ? std::optional<QList<int>>(departamentos()) : std::nullopt,
                                                rdCodigo->isChecked());
    } else if (chkSetor->isChecked()) {
        // By product, the sector becomes a test on the department: if it holds departments 3 and
        // 8, one numbered 5 does not pass. The list is captured by copy because o.passa outlives
        // this block. With no sector ticked, passa keeps its default.
        const QList<int> doSetor = departamentosDoSetor(db, tr, setor);
        o.passa = [doSetor](int dep) { return doSetor.contains(dep); };
    }
    // The rows are worked out with the period and days held in o, and the same o goes to the
    // printer, so both steps use the same values.
    const QList<LinhaSugestao> linhas = linhasSugestao(db, tr, o.periodo, f, o.diasVender);
    // Molde gets the window's excel only when a sheet was asked for; a null pointer means
    // printing.
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    imprimeSugestao(m, linhas, o);
}
