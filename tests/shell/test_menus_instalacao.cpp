// A new installation as a shop gets it: the program's first start on an empty data folder, with
// the installation's defaults only (the test writes no setting), then every item of the main
// menu opened in turn (see TodosOsMenus.h).
#include "TodosOsMenus.h"

#include "tests/support/DbFixture.h"

#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDBv40_Dig_Nfse.h>
#include <shell/Programa.h>
#include <shell/frmPrincipal.h>

#include <QAction>
#include <QFrame>

using namespace vk::test;

namespace {

// The first start on an empty data folder, as `vorlen --smoke` makes it: the databases, the
// company and the administrator, then the main window's first activation.
vk::shell::OpcoesPrograma primeiroInicio()
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("dono");
    o.senha = QStringLiteral("senha-do-dono");
    o.empresa = QStringLiteral("Loja Nova");
    o.copiaAoEncerrar = false;
    return o;
}

} // namespace

class MenusDaInstalacao : public DbFixture {};

// What the walk lists as unread by a newcomer: field names as captions, words without accents.
TEST(TextosCrus, FieldNamesAndWordsWithoutAccentsAreFoundWholeWordsOnly)
{
    const struct {
        const char* caption;
        const char* campo;
        bool cru;
    } colunas[] = {{"DATA_EMI", "", true},   {"NRO_PARC", "", true}, {"CODIGO", "CODIGO", true}, {"CFOP", "", false},
                   {"Data emissão", "", false}, {"Nota_fiscal", "", false}, {"CNPJ", "", false}};
    for (const auto& c : colunas)
        EXPECT_EQ(TodosOsMenus::captionCru(QString::fromUtf8(c.caption), QString::fromUtf8(c.campo)), c.cru) << c.caption;
    const struct {
        const char* texto;
        const char* palavra;
    } textos[] = {{"Operação nao configurada.", "nao"},   {"Estorno de Titulos / Parcelas", "Titulos"},
                  {"Endereco: Rua A", "Endereco"},         {"Pagina Numero: 2", "Pagina"},
                  {"Não há títulos", ""},                  {"Nanão", ""},
                  {"Código do cliente não informado.", ""}, {"naofoi", ""},
                  {"DESCRICAO", "DESCRICAO"}};
    for (const auto& t : textos)
        EXPECT_EQ(TodosOsMenus::palavraSemAcento(QString::fromUtf8(t.texto)), QString::fromUtf8(t.palavra)) << t.texto;
}

TEST_F(MenusDaInstalacao, EveryMenuItemOpensWithoutASystemErrorAndEveryDayJobRuns)
{
    vk::shell::ProgramaVorlen programa;
    ASSERT_TRUE(programa.inicia(primeiroInicio())) << programa.erro().toStdString();
    ASSERT_NE(frmPrincipal, nullptr);

    // The first activation ran every job of the day: none is missing its function.
    const ResultadoTarefas& tarefas = frmPrincipal->tarefasDoDia();
    EXPECT_TRUE(tarefas.executou);
    EXPECT_TRUE(tarefas.desativadas.isEmpty()) << tarefas.desativadas.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(tarefas.executadas.size(), 5) << tarefas.executadas.join(QStringLiteral(", ")).toStdString();

    QStringList falhas;
    QStringList abertos, desabilitados, crus;
    {
        TodosOsMenus menus;
        falhas = menus.abreTodos(*frmPrincipal);
        abertos = menus.abertos;
        desabilitados = menus.desabilitados;
        crus = menus.textosCrus;
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("\n")).toStdString();
    // A newcomer reads captions, never field names, and Portuguese with its accents.
    EXPECT_TRUE(crus.isEmpty()) << crus.join(QStringLiteral("\n")).toStdString();
    // Every item of the catalogue but those that leave the program has its window.
    EXPECT_TRUE(desabilitados.isEmpty()) << "without a window: " << desabilitados.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(abertos.size(), 150);
    programa.encerra();
}

// "Emitir nota fiscal" > "Incluir" > "Nota fiscal - Serviço" on a new installation: the service
// invoice starts ("Incluir nota de serviço") with its chart-of-accounts entry named, which reads
// the cash book the menu item makes for the list's length.
TEST_F(MenusDaInstalacao, TheServiceInvoiceStartsFromTheInvoiceList)
{
    vk::shell::ProgramaVorlen programa;
    ASSERT_TRUE(programa.inicia(primeiroInicio())) << programa.erro().toStdString();
    bool comecou = false;
    dialogs.inspect([&](QDialog& l) {
        auto& lista = dynamic_cast<TfrmVendasBDv40_v2&>(l);
        ASSERT_TRUE(lista.actServico->isEnabled());
        dialogs.inspect([&](QDialog& d) {
            auto& f = dynamic_cast<TfrmVendasDBv40_Dig_Nfse&>(d);
            f.btnIncluirClick();
            comecou = f.pnlEntrada->isEnabled() && f.emDigitacao();
            f.btnCancelarClick();
        }).respond([](QDialog& d) { return d.result(); });
        lista.actServico->trigger();
    }).reject();
    frmPrincipal->executaItem(QStringLiteral("NotaFiscal2"));
    EXPECT_TRUE(comecou) << "the service invoice stayed disabled";
    EXPECT_EQ(dialogs.pending(), 0);
    programa.encerra();
}
