/*
 * Builds the supplier report window and carries its filters and chosen model through to a
 * printout, a label run or an exported sheet. The group list and the suppliers come from the
 * application database, the suppliers over its report connection. executa asks leFiltro for a
 * checked filter, reads the suppliers in the chosen order and gives that list to one model. For
 * labels etiquetas takes over and ends in the same label run as the customer window.
 */
#include "JanelaFornecedores.h"
#include "FolhaCliFor.h"
#include "PecasCadastros.h"
#include "RelatoriosClientes.h"
#include "RelatoriosFornecedores.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/people/rules/LayoutsCadastro.h>
#include <reports/sales/PecasJanelaVendas.h>

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmFormatMrgIB.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::cadastros;
using vk::relatorios::vendas::msgFiltro;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TMrgFornecedoresBD::TMrgFornecedoresBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgFornecedoresBD"), u("Relatório de fornecedores"), true, parent, Vestido::Vestido,
                      u("Relatório de Fornecedores")),
      m_aplicativo(aplicativo)
{
    btnFormatar = botaoConfig(tolBar, "btnFormatar", u("Configurar relatório"), u("Configurar relatorios"));
    btnEti = botaoConfig(tolBar, "btnEti", u("Configurar etiquetas"), u("Configurar etiquetas"));
    connect(btnFormatar, &QToolButton::clicked, this, &TMrgFornecedoresBD::btnFormatarClick);
    connect(btnEti, &QToolButton::clicked, this, &TMrgFornecedoresBD::btnEtiClick);

    QWidget* area = corpo->parentWidget();
    auto* h = new QHBoxLayout;
    corpo->addLayout(h, 1);
    auto* selecao = new QGroupBox(u("Seleção de dados"), area);
    selecao->setObjectName(QStringLiteral("grpSelecao"));
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // Adds one row to the grid. The counter grows in the second call, so the check box and its
    // fields land on the same row.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    edtFor1 = edita(selecao, "edtFor1", 90, 10);
    edtFor2 = edita(selecao, "edtFor2", 90, 10);
    chkcodigo = filtro(selecao, "chkcodigo", u("Código"), {edtFor1, edtFor2});
    linha(chkcodigo, {edtFor1, new QLabel(QStringLiteral("A"), selecao), edtFor2});
    rbAtivos = opcao(selecao, "rbAtivos", u("Ativos"));
    rbInativos = opcao(selecao, "rbInativos", u("Inativos"));
    rbAtivos->setChecked(true);
    chkProAtivos = filtro(selecao, "chkProAtivos", u("Fornecedores"), {rbAtivos, rbInativos});
    linha(chkProAtivos, {rbAtivos, rbInativos});
    // Makes one text filter: the field first, since filtro is given it, then the check box, then
    // the row. The members come in as references to pointers because they are assigned here; with
    // plain pointers they would stay null.
    auto texto = [&](QCheckBox*& k, QLineEdit*& e, const char* nomeK, const char* nomeE, const char* legenda, int maximo, bool caixaAlta) {
        e = edita(selecao, nomeE, 320, maximo);
        if (caixaAlta)
            maiusculas(e);
        k = filtro(selecao, nomeK, u(legenda), {e});
        linha(k, {e});
    };
    texto(chknome, EdtNome, "chknome", "EdtNome", "Nome", 50, true);
    texto(chkFant, EdtFan, "chkFant", "EdtFan", "Fantasia", 40, true);
    texto(chkBairro, edtBairro, "chkBairro", "edtBairro", "Bairro", 30, true);
    texto(chkcidade, edtCidade, "chkcidade", "edtCidade", "Cidade", 30, true);
    texto(chkCont, edtCont, "chkCont", "edtCont", "Contato", 40, true);
    // Email and site keep the case the user typed, whereas the five filters above go through
    // maiusculas.
    texto(chkemail, edtEmail, "chkemail", "edtEmail", "Email", 60, false);
    texto(chkSite, edtSite, "chkSite", "edtSite", "Site", 60, false);
    edtCategoria = lista(selecao, "edtCategoria", {}, 320);
    chkCategoria = filtro(selecao, "chkCategoria", u("Grupo"), {edtCategoria});
    linha(chkCategoria, {edtCategoria});
    // Ten rows are in place by now, 0 to 9, so the empty row 10 takes the spare height and the
    // fields stay at the top.
    g->setRowStretch(l, 1);
    g->setColumnStretch(1, 1);
    h->addWidget(selecao, 1);

    auto* direita = new QVBoxLayout;
    rdCodigo = opcao(area, "rdCodigo", u("Código do fornecedor"));
    rdNome = opcao(area, "rdNome", u("Nome do fornecedor"));
    rdFan = opcao(area, "rdFan", u("Fantasia"));
    direita->addWidget(grupo(area, u("Ordem"), {rdCodigo, rdNome, rdFan}));
    ModeloRelatorio = opcao(area, "ModeloRelatorio", u("Relatório"));
    ModeloFicha = opcao(area, "ModeloFicha", u("Ficha"));
    rdFormat = opcao(area, "rdFormat", u("Relatório formatado"));
    rdEtiqueta = opcao(area, "rdEtiqueta", u("Etiqueta de fornecedores"));
    direita->addWidget(grupo(area, u("Modelo"), {ModeloRelatorio, ModeloFicha, rdFormat, rdEtiqueta}));
    direita->addStretch();
    h->addLayout(direita);
    resize(1280, 640);
}

// Sets the starting state: tool buttons, the group list and the filter on active suppliers. The
// button set-up is skipped when dialogosEmUso gives nothing, but the list and the filter are still
// set.
void TMrgFornecedoresBD::padroes()
{
    if (Tger_uteis* ug = m_ctx.dialogosEmUso()) {
        ug->configuraBotoesSpeed(QStringLiteral("CONFIG"), u("Configurar relatorios"), btnFormatar, 14, tolBar, 0);
        ug->configuraBotoesSpeed(QStringLiteral("CONFIG"), u("Configurar etiquetas"), btnEti, 15, tolBar, 0);
        // The progress bar is placed 20 px to the right of btnEti, so this has to follow the
        // set-up of that button.
        porcento->move(btnEti->geometry().right() + 20, porcento->y());
    }
    recarrega(edtCategoria, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select CAT_FOR, NOM_CAT from CATFORNECEDOR order by NOM_CAT")));
    // The constructor has ticked rbAtivos, so the window starts out limited to active suppliers
    // until the user unticks this box.
    chkProAtivos->setChecked(true);
}

// Works on kFormatoFornecedores, the number executa uses to fetch the fields and the width of the
// formatted report; both places have to agree on it.
void TMrgFornecedoresBD::btnFormatarClick()
{
    TfrmFormatMrgIB f(m_ctx, kFormatoFornecedores, kFormatoFornecedores + 100, this);
    vk::ui::execModal(f);
}

// Works on kEtiquetaFornecedores, from which etiquetas takes the fields of the label lines.
void TMrgFornecedoresBD::btnEtiClick()
{
    TfrmFormatMrgIB f(m_ctx, kEtiquetaFornecedores, kEtiquetaFornecedores + 100, this);
    vk::ui::execModal(f);
}

// Turns the ticked boxes into a filter. Codes that are not whole numbers or a missing group are
// reported through avisa and give an empty result, on which executa stops. The text filters are
// taken as typed, apart from trimming, and cannot cause a refusal.
std::optional<FiltroFornecedores> TMrgFornecedoresBD::leFiltro()
{
    FiltroFornecedores f;
    auto recusa = [this](const QString& texto) -> std::optional<FiltroFornecedores> {
        avisa(texto);
        return std::nullopt;
    };
    if (chkcodigo->isChecked()) {
        const auto c1 = inteiroDigitado(edtFor1->text()), c2 = inteiroDigitado(edtFor2->text());
        if (!c1 || !c2)
            return recusa(msgFiltro(chkcodigo->text(), "informe os dois códigos em números inteiros."));
        f.codigos = std::pair{*c1, *c2};
    }
    // A ticked box with a blank field gives an empty string, an unticked one no value, so the
    // filter can tell the two apart.
    auto prefixo = [](QCheckBox* k, QLineEdit* e) { return k->isChecked() ? std::optional<QString>(e->text().trimmed()) : std::nullopt; };
    f.nome = prefixo(chknome, EdtNome);
    f.fantasia = prefixo(chkFant, EdtFan);
    f.bairro = prefixo(chkBairro, edtBairro);
    f.cidade = prefixo(chkcidade, edtCidade);
    f.contato = prefixo(chkCont, edtCont);
    f.email = prefixo(chkemail, edtEmail);
    f.site = prefixo(chkSite, edtSite);
    if (chkProAtivos->isChecked())
        f.ativos = rbAtivos->isChecked();
    if (chkCategoria->isChecked()) {
        // Index -1 means that no group is chosen. Without this test the missing data would be
        // converted to 0 and used as a group number.
        if (edtCategoria->currentIndex() < 0)
            return recusa(msgFiltro(chkCategoria->text(), "escolha o grupo."));
        f.categoria = edtCategoria->currentData().toInt();
    }
    return f;
}

// Runs the chosen model, or the export when planilha is true. The filter is checked before the
// connection is opened, so a refused entry costs no database work.
void TMrgFornecedoresBD::executa(bool planilha)
{
    const auto f = leFiltro();
    if (!f)
        return;
    // Opens the report connection when it is not open yet; one that is already open is used as it
    // stands.
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    // Code order is the fallback, so it also applies when no order button is ticked.
    const OrdemFornecedores ordem = rdNome->isChecked() ? OrdemFornecedores::Nome
                                    : rdFan->isChecked() ? OrdemFornecedores::Fantasia
                                                         : OrdemFornecedores::Codigo;
    const std::vector<Fornecedor> fornecedores =
        leFornecedores(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, consultaFornecedores(*f, ordem));
    // An export goes past this test, so a ticked label model does not keep the sheet from being
    // produced.
    if (!planilha && rdEtiqueta->isChecked())
        return etiquetas(fornecedores);
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    if (planilha)
        planilhaFornecedores(m, fornecedores);
    else if (ModeloFicha->isChecked())
        imprimeFichasFornecedores(m, fornecedores);
    else if (ModeloRelatorio->isChecked())
        imprimeListaFornecedores(m, fornecedores);
    else {
        // This last branch serves the formatted report and is also reached when no model is
        // ticked. The fields are read once, and the callback below looks up one supplier for each
        // row index.
        const auto campos = camposFormato(m_aplicativo, kFormatoFornecedores);
        imprimeFormatado(m, u("Relatório de fornecedores"), larguraFormato(m_aplicativo, kFormatoFornecedores), campos,
                         int(fornecedores.size()),
                         [&](int i) {
                             const Fornecedor& x = fornecedores[size_t(i)];
                             // The callback's third argument is left unnamed because
                             // valorFornecedor takes just the field name and the width.
                             return linhaFormato(campos, [&x](const QString& n, int w, const QString&) { return valorFornecedor(x, n, w); });
                         },
                         false);
    }
}

// Builds one label for each supplier, in the order the list was read; unlike the customer labels
// there is no quantity. The queue is complete before emiteEtiquetas is called, so a refusal there
// leaves no half-built run behind.
void TMrgFornecedoresBD::etiquetas(const std::vector<Fornecedor>& fornecedores)
{
    const auto campos = camposFormato(m_aplicativo, kEtiquetaFornecedores);
    std::vector<Etiqueta> fila;
    Molde passos(m_rdp, nullptr, porcento);
    preparaMolde(passos);
    for (const Fornecedor& x : fornecedores) {
        passos.passo();
        // Refers to the supplier of this turn of the loop, so it must not be kept after the turn
        // ends.
        const ValorCampo valor = [&x](const QString& n, int w, const QString&) { return valorFornecedor(x, n, w); };
        Etiqueta e;
        // Line numbers run from 1 to 5 for linhaEtiqueta, while the label's slots run from 0 to 4.
        for (int l = 1; l <= 5; ++l)
            e[size_t(l - 1)] = linhaEtiqueta(campos, l, valor);
        fila.push_back(e);
    }
    // A setting that cannot be read or a queue held elsewhere comes back as text for the user; an
    // empty string means there is nothing to report.
    const QString recusa = emiteEtiquetas(m_ctx, m_aplicativo, fila, mostraFolha, this);
    if (!recusa.isEmpty())
        avisa(recusa);
}
