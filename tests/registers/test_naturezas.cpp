// The natures of operation: a new nature from the CFOP list, the CFOP as stored, the PIS/COFINS
// situation against the CFOP's direction, the delete guards and the opening on a nature left by
// another screen.
#include "registers/fiscal/rules/NaturezaRegras.h"
#include "registers/fiscal/frmNaturezaBD_V2.h"

#include "schema/AtualizacaoDados.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

using namespace vk::test;
using namespace vk::natureza;

namespace {

// This is a full line of the situation list, with the code between carets. The seeded list and the
// rows inserted by SQL share it, so a stored TIPO_PC equals the list's text exactly.
const QString kCst01 = QStringLiteral("ALIQ^01^ = ( tributavel / aliquota normal )");

// The natures register is driven here as a user would drive it. SetUp stores the two lists the
// form offers, commits them and opens the natures table; abre builds the form on that table.
// novaDoCfop starts a record from the CFOP list, cst picks the situation and salva confirms, with
// the expected dialogs scripted beforehand. The tests then read NATUREZA back by SQL to see what
// was really kept.
class NaturezasTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // Without this test a fatal failure in the base SetUp would let the lines below run on
        // objects that may not be there.
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        // This is a virtual call made from SetUp and not from a constructor, so a derived
        // fixture's own lists are the ones seeded. They have to be in place before the natures
        // table and the form are opened.
        semeiaListas();
        ASSERT_TRUE(aplicativo->dtmCommit());
        // abre dereferences tblNaturezaIB, so the table has to be opened here, before a test
        // builds the form.
        natureza->dtmNaturezaOpen({QStringLiteral("NaturezaIB")});
    }
    // A short CFOP list and five situations, so the grids can be compared whole.
    virtual void semeiaListas()
    {
        // The five lines cover the cases of the direction rule: 01 and 49 belong to exits, 50 and
        // 70 to entries, and 99 goes with both.
        configGeral->Grava_Valor_ReferenciaMemo(
            QStringLiteral("MemoCstPc2"),
            kCst01 + QStringLiteral("\r\nOUTR^49^ = ( outras operacoes de saida )\r\nALIQ^50^ = ( operacao com direito a credito )\r\n"
                                    "OUTR^70^ = ( aquisicao sem direito a credito )\r\nOUTR^99^ = ( outras operacoes )"));
        // The codes are listed without a point, one to a line with fields divided by bars. The
        // grids show them with it: 1102 here is 1.102 there.
        configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCfop"),
                                                QString::fromUtf8("1102|Compra para comercialização|01/01/2000|\r\n"
                                                                  "5102|Venda de mercadoria adquirida de terceiros|01/01/2000|\r\n"
                                                                  "6108|Venda a não contribuinte|01/01/2000|"));
    }
    void TearDown() override
    {
        // The form holds references to the application module and the natures table, so it is
        // destroyed before the base class takes those down.
        form.reset();
        FuncoesFixture::TearDown();
    }
    void abre()
    {
        form = std::make_unique<TfrmNaturezaBD_V2>(contexto(), *aplicativo, *natureza->tblNaturezaIB);
        form->show();
    }
    // Incluir, then Confirmar on the CFOP of that page (0 entry, 1 exit).
    void novaDoCfop(int pagina, const QString& cfop)
    {
        // Incluir comes first because it opens the CFOP list. The page then decides which of the
        // two grids is searched and which row Confirmar takes.
        form->btnIncluirClick();
        form->pgcCfop->setCurrentIndex(pagina);
        vk::ui::DataGrid* g = pagina == 0 ? form->gridCfop_E : form->gridCfop_S;
        for (int r = 0; r < g->dataSetModel().rowCount(); ++r)
            if (g->dataSetModel().value(r, QStringLiteral("cod_cst")).toString() == cfop) {
                // The code is compared as the grid shows it, so callers pass "5.102" and not
                // "5102". The row must be current before btnOkNewClick, which works on the grid's
                // selection.
                g->setCurrentRecordRow(r);
                form->btnOkNewClick();
                return;
            }
        // FAIL marks the test as failed but returns only from this helper; the caller goes on with
        // the CFOP list still open.
        FAIL() << "CFOP " << cfop.toStdString() << " not listed";
    }
    // The items are looked up by the code as plain text, so situation 01 is found as "1". A code
    // that is not in the list gives -1, which leaves the box without a choice.
    void cst(int codigo) { form->edtTipoPC->setCurrentIndex(form->edtTipoPC->findData(QString::number(codigo))); }
    bool salva(const QStringList& recusas = {})
    {
        // Dialogs are scripted in the order in which they appear: first the confirmation, then, if
        // a refusal is expected, the list of rejected fields. Both must be in place before
        // btnSalvarClick, which opens them while it runs.
        dialogs.expect(QStringLiteral("Confirma natureza?")).click(QStringLiteral("Confirma"));
        if (!recusas.isEmpty()) {
            // One dialog lists all the refusals, so each expected message is added to the same
            // expectation before it is closed.
            auto& r = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& m : recusas)
                r.expect(m);
            r.click(QStringLiteral("Fechar"));
        }
        return form->btnSalvarClick();
    }
    QStringList coluna(vk::ui::DataGrid* g, const char* campo)
    {
        QStringList l;
        for (int r = 0; r < g->dataSetModel().rowCount(); ++r)
            l << g->dataSetModel().value(r, QLatin1String(campo)).toString();
        return l;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmNaturezaBD_V2> form;
};

} // namespace

// The two rules are plain functions of text, so they are tested without a database or a form.
TEST(NaturezaRegra, CfopAsStoredAndTheSituationByDirection)
{
    // Only digits count, the first four are kept and the point is put after the first one. " 1 . 1
    // 0 2" gives 1102 and so 1.102, and 61089 loses its last digit to become 6.108. With fewer
    // than four digits, as in 5.10, the result is empty and not a partial code.
    const struct {
        const char* digitado;
        const char* guardado;
    } cfops[] = {{"5102", "5.102"}, {"5.102", "5.102"}, {"6108", "6.108"}, {"61089", "6.108"},
                 {"", ""},          {".", ""},          {"5.10", ""},        {" 1 . 1 0 2", "1.102"}};
    for (const auto& c : cfops)
        EXPECT_EQ(cfopNormalizado(QLatin1String(c.digitado)), QLatin1String(c.guardado)) << c.digitado;

    // The CFOP's first digit gives the direction: 1, 2 and 3 are entries, 5, 6 and 7 are exits.
    // Entries refuse 01 and 49, exits refuse 50 and 70, and 99 passes both ways. 9.999 has no
    // direction, so nothing is refused. The situation is read from the number between the carets:
    // the text after it is just "x" in most rows.
    const struct {
        const char* cfop;
        const char* linha;
        const char* recusa;
    } casos[] = {
        {"1.102", "ALIQ^01^ = ( tributavel )", kMsgCstEntrada}, {"2.102", "OUTR^49^ = x", kMsgCstEntrada},
        {"1.102", "ALIQ^50^ = x", ""},                          {"3.102", "OUTR^70^ = x", ""},
        {"5.102", "ALIQ^50^ = x", kMsgCstSaida},                {"7.102", "OUTR^70^ = x", kMsgCstSaida},
        {"5.102", "OUTR^49^ = x", ""},                          {"6.108", "ALIQ^01^ = x", ""},
        {"1.102", "OUTR^99^ = x", ""},                          {"5.102", "OUTR^99^ = x", ""},
        {"9.999", "ALIQ^01^ = x", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cstContraDirecao(QLatin1String(c.cfop), QLatin1String(c.linha)), QString::fromUtf8(c.recusa))
            << c.cfop << " " << c.linha;
}

TEST_F(NaturezasTest, ANewNatureStartsFromTheChosenCfopWithItsDefaults)
{
    abre();
    form->btnIncluirClick();
    EXPECT_FALSE(form->pnlNewCfop->isHidden());
    EXPECT_TRUE(form->tolBar->isHidden());
    // modo is 2 while a new record is being entered and 1 while browsing. It is 2 as soon as the
    // CFOP list shows, before a CFOP is chosen.
    EXPECT_EQ(form->modo(), 2);
    // Each page lists its direction only (with the standing reversal rows 1.000 and 5.000).
    form->pgcCfop->setCurrentIndex(0);
    EXPECT_EQ(coluna(form->gridCfop_E, "cod_cst"), (QStringList{"1.000", "1.102"}));
    form->pgcCfop->setCurrentIndex(1);
    EXPECT_EQ(coluna(form->gridCfop_S, "cod_cst"), (QStringList{"5.000", "5.102", "6.108"}));
    // Leaving the list appends nothing.
    form->btnCancelNewClick();
    EXPECT_EQ(form->modo(), 1);
    EXPECT_TRUE(form->pnlNewCfop->isHidden());

    novaDoCfop(1, QStringLiteral("5.102"));
    EXPECT_TRUE(form->pnlNewCfop->isHidden());
    // The list holds this description in mixed case; the form turns it into capitals, accents
    // included.
    EXPECT_EQ(form->edtNome->text(), QString::fromUtf8("VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"));
    EXPECT_EQ(form->edtCfop->text(), QStringLiteral("5.102"));
    EXPECT_TRUE(form->chkAtiva->isChecked());
    EXPECT_TRUE(form->chkAtualizarCompra->isChecked());
    EXPECT_FALSE(form->chkPcIsento->isChecked());
    EXPECT_EQ(form->edtModCalcPC->currentText(), QString::fromUtf8("01 = BC = Padrão"));
    // Without a situation the nature is refused.
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgCstObrigatorio)}));
    cst(50);
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgCstSaida)}));
    // A refused save leaves the new record open, so the situation can be corrected and the same
    // record saved below.
    EXPECT_EQ(form->modo(), 2);
    cst(49);
    ASSERT_TRUE(salva());
    // The record got number 1, so the two refused attempts used up no code. TIPO_PC keeps the
    // whole line of the list and COD_TIPO_PC only its number, 49.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_NAT, NOM_NAT, CFOP, TIPO_PC, COD_TIPO_PC, NAT_ATIVA, ATUALIZAR_COMPRA, MOD_CALC_PC, "
                                    "PC_ISENTO FROM NATUREZA")),
              QStringList{QString::fromUtf8("1|VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS|5.102|OUTR^49^ = ( outras operacoes de saida )|49|T|T|"
                                            "01 = BC = Padrão|F")});
}

// A new installation's lists: the whole CFOP table without its group headings, the 33 federal
// PIS/COFINS situations; a nature is saved from them at once.
class NaturezasInstalacaoNova : public NaturezasTest {
protected:
    // The product's own seeding replaces the short lists. It also stores a first set of natures,
    // so the table is not empty when these tests begin.
    void semeiaListas() override { vk::schema::AtualizacaoDados().semeiaPadroes(); }
};

TEST_F(NaturezasInstalacaoNova, TheInstalledListsLetTheFirstNatureBeSaved)
{
    // The natures a new shop starts with, each with the situation of its direction.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CFOP, COD_TIPO_PC, NAT_ATIVA FROM NATUREZA ORDER BY CFOP")),
              (QStringList{QStringLiteral("1.102|98|T"), QStringLiteral("1.202|98|T"), QStringLiteral("2.102|98|T"),
                           QStringLiteral("2.202|98|T"), QStringLiteral("5.102|49|T"), QStringLiteral("5.202|49|T"),
                           QStringLiteral("5.933|49|T"), QStringLiteral("6.102|49|T"), QStringLiteral("6.202|49|T")}));
    // The stored text is the complete list line and must agree with the 98 kept in COD_TIPO_PC.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_PC FROM NATUREZA WHERE CFOP = '1.102'")).toString(),
              QStringLiteral("OUTR^98^ = ( outras operacoes de entrada )"));
    abre();
    form->btnIncluirClick();
    form->pgcCfop->setCurrentIndex(0);
    const QStringList entradas = coluna(form->gridCfop_E, "cod_cst");
    form->pgcCfop->setCurrentIndex(1);
    const QStringList saidas = coluna(form->gridCfop_S, "cod_cst");
    // The 534 are the CFOPs of the installed table; the 2 are the standing rows 1.000 and 5.000,
    // one on each page.
    EXPECT_EQ(entradas.size() + saidas.size(), 534 + 2);
    EXPECT_TRUE(entradas.contains(QStringLiteral("1.102")) && entradas.contains(QStringLiteral("3.949")));
    EXPECT_TRUE(saidas.contains(QStringLiteral("5.405")) && saidas.contains(QStringLiteral("7.949")));
    // 5.100 is a group heading and not an operation, so it must not be offered.
    EXPECT_FALSE(saidas.contains(QStringLiteral("5.100")));
    EXPECT_EQ(form->edtTipoPC->count(), 33);
    // The list is left here because novaDoCfop starts with its own click on Incluir.
    form->btnCancelNewClick();

    novaDoCfop(1, QStringLiteral("5.102"));
    // The name is the description cut to the column's 50 characters.
    EXPECT_EQ(form->edtNome->text(), QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCE"));
    cst(50);
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgCstSaida)}));
    cst(1);
    ASSERT_TRUE(salva());
    // The installation already stored a nature with CFOP 5.102, so the new one is found by the
    // start of its name.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CFOP, TIPO_PC, COD_TIPO_PC FROM NATUREZA WHERE NOM_NAT STARTING WITH 'VENDA DE MERCADORIA ADQUIRIDA'")),
              QStringList{QStringLiteral("5.102|ALIQ^01^ = ( operacao tributavel com aliquota basica )|1")});

    // A list the shop edited is left as it is by the next upgrade.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCfop"), QStringLiteral("5102|Venda|01/01/2003|"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Seeding runs a second time over the edited list, as an upgrade would. It may fill in only
    // what is absent, or the shop's own entries would be lost.
    vk::schema::AtualizacaoDados().semeiaPadroes();
    EXPECT_EQ(configGeral->Busca_Valor_ReferenciaMemo(QStringLiteral("memoCfop")), QStringLiteral("5102|Venda|01/01/2003|"));
}

// CFOP 1.102 with CST 01, 5.102 with 50 refused; 5.102 with 49 and 99 with any CFOP saved; a
// CFOP typed without its point is stored with it.
TEST_F(NaturezasTest, TheSituationIsCheckedAgainstTheDirectionOfTheCfop)
{
    abre();
    // Each case sets either recusa or guardado and leaves the other null: a case is refused with
    // that message or stored with that CFOP.
    const struct {
        const char* cfop;
        int cst;
        const char* recusa;
        const char* guardado;
    } casos[] = {
        {"1102", 1, kMsgCstEntrada, nullptr}, {"5102", 50, kMsgCstSaida, nullptr}, {"5102", 49, nullptr, "5.102"},
        {"1102", 99, nullptr, "1.102"},       {"5102", 99, nullptr, "5.102"},      {"6108", 1, nullptr, "6.108"},
    };
    // codigo follows the number the next saved nature will get. It grows only after a successful
    // save, because refused records take no number: the four saved ones are 1 to 4.
    int codigo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cfop) + " / " + std::to_string(c.cst));
        // Every case starts from the entry CFOP 1.102 and then types its own over it. 5102 with 49
        // can pass only if the check uses the typed CFOP, since 49 is refused for the entry first
        // chosen.
        novaDoCfop(0, QStringLiteral("1.102"));
        form->edtCfop->setText(QLatin1String(c.cfop));
        cst(c.cst);
        if (c.recusa) {
            EXPECT_FALSE(salva({QString::fromUtf8(c.recusa)}));
            // After a refusal the record is still open, and cancelling it asks first. It must be
            // closed before the next case can start a new one.
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            form->btnCancelarClick();
            continue;
        }
        ASSERT_TRUE(salva());
        ++codigo;
        EXPECT_EQ(valor(QStringLiteral("SELECT CFOP FROM NATUREZA WHERE COD_NAT = :c"), {{QStringLiteral("c"), codigo}}).toString(),
                  QLatin1String(c.guardado));
    }
    // Of the six cases four were saved, so the cancelled records left no row behind.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NATUREZA")).toInt(), 4);
}

// An empty or short CFOP names no operation: refused, never stored as ".".
TEST_F(NaturezasTest, ACfopWithoutItsFourDigitsIsRefused)
{
    abre();
    novaDoCfop(1, QStringLiteral("5.102"));
    cst(49);
    form->edtCfop->clear();
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgCfopIncompleto)}));
    // Two digits are refused just like an empty field, with the same message.
    form->edtCfop->setText(QStringLiteral("51"));
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgCfopIncompleto)}));
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NATUREZA")).toInt(), 0);
    // The record refused twice is still the one being edited; with four digits it is saved, and
    // the point is added on the way.
    form->edtCfop->setText(QStringLiteral("5405"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(valor(QStringLiteral("SELECT CFOP FROM NATUREZA")).toString(), QStringLiteral("5.405"));
}

TEST_F(NaturezasTest, ANatureInUseIsKeptAndEveryLinkIsListed)
{
    // The three natures differ only in their use: 1 is linked from one product, 2 from a purchase,
    // an invoice and a product, and 3 from nothing.
    for (int c : {1, 2, 3})
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC, COD_TIPO_PC) VALUES (:c, :n, '5.102', :t, 1)"),
            {{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("NATUREZA %1").arg(c)}, {QStringLiteral("t"), kCst01}});
    // CFOP_FORA, and CFOP_EST below, hold the nature's code and not a CFOP: the 1 here means
    // COD_NAT 1. The two products cover both columns, and either one must block the delete.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, CFOP_FORA) VALUES (10, 'PRODUTO', 1)"));
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_NAT) VALUES (1, 2)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_NOTA, COD_NAT) VALUES (1, 2)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, CFOP_EST) VALUES (11, 'OUTRO', 2)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    auto elimina = [&](int codigo, const QStringList& vinculos) {
        for (int r = 0; r < form->grid->dataSetModel().rowCount(); ++r)
            if (form->grid->dataSetModel().value(r, QStringLiteral("COD_NAT")).toInt() == codigo)
                form->grid->setCurrentRecordRow(r);
        // The form deletes its current record, so the selection is confirmed first. If it is
        // wrong, the assertion leaves the lambda before anything is deleted.
        ASSERT_EQ(form->chaveAtual(), codigo);
        // The question comes before the links are checked, so it is expected even for a nature
        // that is then refused.
        dialogs.expect(QStringLiteral("Eliminar natureza?")).click(QStringLiteral("Confirma"));
        if (!vinculos.isEmpty()) {
            auto& r = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& v : vinculos)
                r.expect(v);
            r.click(QStringLiteral("Fechar"));
        }
        form->btnEliminarClick();
    };
    elimina(1, {QString::fromUtf8(kMsgVinculoMercadorias)});
    // The check does not stop at the first link: all three kinds must appear in the one message.
    elimina(2, {QString::fromUtf8(kMsgVinculoCompras), QString::fromUtf8(kMsgVinculoVendas), QString::fromUtf8(kMsgVinculoMercadorias)});
    elimina(3, {});
    // Only nature 3, which had no link, is gone.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_NAT FROM NATUREZA ORDER BY COD_NAT")), (QStringList{"1", "2"}));
}

// An invoice's quick access leaves the nature under "acs_natureza": the register opens on it
// and clears the key.
TEST_F(NaturezasTest, DirectAccessOpensOnTheNatureLeftByAnotherScreen)
{
    for (int c : {1, 2, 3})
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP) VALUES (:c, :n, '5.102')"),
            {{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("NATUREZA %1").arg(c)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    // "Salvar" leaves code 2 under the key the way another screen would, and the commit comes
    // before the form opens.
    configGeral->Busca_Acesso_direto(QStringLiteral("acs_natureza"), QStringLiteral("2"), QStringLiteral("Salvar"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    EXPECT_EQ(form->chaveAtual(), 2);
    // "Buscar" reads the key back. 0 shows that the opening cleared it, so a later opening does
    // not jump to the same nature again.
    EXPECT_EQ(configGeral->Busca_Acesso_direto(QStringLiteral("acs_natureza"), QStringLiteral("0"), QStringLiteral("Buscar")), 0);
    // Nothing pending: the list opens on its first row.
    form.reset();
    abre();
    EXPECT_EQ(form->chaveAtual(), 1);
}
