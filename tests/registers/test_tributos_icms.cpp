// The ICMS / IPI tax codes: the save rules by kind and tax regime, a refused save keeping what
// was typed, the delete guards, the per-state rate table and the links by destination state.
#include "registers/fiscal/rules/TributosRegras.h"
#include "registers/fiscal/frmMercadorias_TributosIcms_V2.h"

#include "schema/AtualizacaoDados.h"
#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using namespace vk::test;
using namespace vk::tributos;
using vk::Decimal;

namespace {

// Checks the ICMS tax codes at two levels. This helper builds the records that a table of cases
// passes straight to regraTributoIcms, with no window or database; the fixture below then drives
// the window, where the same corrections must reach the stored row while a refusal leaves the
// typed values alone. TRIBUTOS_ICM_UF serves two purposes in the window tests: rows with a state
// in UF_ORIG hold rates in ICMS_V, and rows with LK hold the code of a linked tax there.
TributoIcms codigo(const char* tipo, const char* cst, double icms, double fora, double base, double mva, double st)
{
    TributoIcms t;
    t.tipo = QLatin1String(tipo);
    t.cst = QLatin1String(cst);
    t.icmsV = Decimal::fromDouble(icms);
    t.icmsVFe = Decimal::fromDouble(fora);
    t.baseIcms = Decimal::fromDouble(base);
    t.mva = Decimal::fromDouble(mva);
    t.icmsSt = Decimal::fromDouble(st);
    return t;
}

} // namespace

TEST(TributoIcmsRegra, EachRegimeRefusesOrCorrectsWhatItsSituationCannotHold)
{
    const struct {
        // Chooses the tax regime. The rows with true and a situation use three digits, such as
        // 060, and the rows with false use four, such as 0102.
        bool normal;
        TributoIcms t;
        // An empty list means that the code passes.
        QStringList recusas;
        // The figures are in short form, so 18 prints as "18" and 12.5 as "12.5".
        const char* gravado; // base|icms|fora|mva|st|description
    } casos[] = {
        // 060 keeps no own rate and needs the ST rate.
        {true, codigo("NFE", "060", 18, 18, 100, 0, 0), {QString::fromUtf8(kMsgIcmsSt)}, "100|0|0|0|0|CST= 060 /Icms= 0"},
        {true, codigo("NFE", "060", 18, 18, 100, 0, 12.5), {}, "100|0|0|0|12.5|CST= 060 /Icms= 12.5"},
        // 020 takes a reduced base only.
        {true, codigo("NFE", "020", 18, 12, 100, 0, 0), {QString::fromUtf8(kMsgBaseIcms)}, "100|18|12|0|0|CST= 020 /Icms= 18"},
        {true, codigo("NFE", "020", 18, 12, 61.11, 5, 3), {}, "61.11|18|12|0|0|CST= 020 /Icms= 18"},
        {true, codigo("NFE", "000", 17, 12, 50, 0, 0), {}, "100|17|12|0|0|CST= 000 /Icms= 17"},
        {true, codigo("NFE", "010", 17, 0, 100, 0, 0),
         {QString::fromUtf8(kMsgIcmsFe), QString::fromUtf8(kMsgMva), QString::fromUtf8(kMsgIcmsSt)}, "100|17|0|0|0|CST= 010 /Icms= 17"},
        // NF-C-e: situations the consumer receipt cannot carry, the out-of-state rate as the in-state one.
        {true, codigo("NFCE", "010", 17, 0, 100, 40, 18), {QStringLiteral("CST 010 invalido para NFCE.")},
         "100|17|17|40|18|CST= 010 /Icms= 17 /MVA= 40 /ST= 18"},
        {true, codigo("NFCE", "000", 17, 0, 100, 0, 0), {}, "100|17|17|0|0|CST= 000 /Icms= 17"},
        {false, codigo("NFCE", "0102", 17, 9, 100, 0, 0), {}, "100|17|0|0|0|CST= 0102 /Icms= 17"},
        {false, codigo("NFCE", "0201", 0, 0, 100, 40, 18), {QStringLiteral("CST 0201 invalido para NFCE.")},
         "100|0|0|40|18|CST= 0201 /Icms= 18 /MVA= 40 /ST= 18"},
        {false, codigo("NFE", "0500", 0, 0, 100, 30, 0), {QString::fromUtf8(kMsgIcmsSt)}, "100|0|0|30|0|CST= 0500 /Icms= 0 /MVA= 30 /ST= 0"},
        // Without a CST the rules of situation 00 still apply, so every missing figure is told at once.
        {true, codigo("NFE", "", 0, 0, 100, 0, 0), {QString::fromUtf8(kMsgCstIcms), QString::fromUtf8(kMsgIcms), QString::fromUtf8(kMsgIcmsFe)},
         "100|0|0|0|0|CST=  /Icms= 0"},
    };
    for (const auto& c : casos) {
        // The rule returns the corrected record along with the refusals, so refused cases have
        // their figures compared too. For example, 020 with base 61.11, MVA 5 and ST 3 passes and
        // comes back as 61.11|18|12|0|0, while 000 with base 50 comes back with base 100.
        const DecisaoIcms d = regraTributoIcms(c.t, c.normal);
        const auto& g = d.gravado;
        // Joining the messages compares their order as well as their text. The situation is
        // printed on failure because the loop gives no other hint of which row failed.
        EXPECT_EQ(d.rejeitados.join(QLatin1Char('|')), c.recusas.join(QLatin1Char('|'))) << c.t.cst.toStdString();
        EXPECT_EQ(QStringList({g.baseIcms.toShortString(), g.icmsV.toShortString(), g.icmsVFe.toShortString(), g.mva.toShortString(),
                               g.icmsSt.toShortString(), g.descricao})
                      .join(QLatin1Char('|')),
                  QString::fromUtf8(c.gravado))
            << c.t.cst.toStdString();
    }
    // A service code: base 100, no other tax, the ISSQN description.
    TributoIcms iss = codigo("NFE", "", 5, 3, 80, 10, 2);
    // The flag is enough to make a service code: the situation is empty, yet no missing-CST
    // message comes back, unlike the last row of the table.
    iss.issqn = true;
    iss.ipi = Decimal(4);
    const DecisaoIcms d = regraTributoIcms(iss, true);
    EXPECT_TRUE(d.rejeitados.isEmpty());
    EXPECT_EQ(d.gravado.descricao, QStringLiteral("CST= ISSQN / 5 %"));
    // Base 80 goes to 100, and out-of-state 3, MVA 10, ST 2 and IPI 4 all go to zero. The one
    // figure kept is the rate of 5 that the description shows.
    EXPECT_TRUE(d.gravado.baseIcms == Decimal(100) && d.gravado.mva.isZero() && d.gravado.icmsSt.isZero() && d.gravado.ipi.isZero() &&
                d.gravado.icmsVFe.isZero());
    // A service code with a zero rate is refused, and that is the single message.
    iss.icmsV = Decimal();
    EXPECT_EQ(regraTributoIcms(iss, true).rejeitados, QStringList{QString::fromUtf8(kMsgAliqIssqn)});
}

namespace {

// Seeds the installation's defaults, then leaves each test to set its regime and open the window
// with abreIcms. The helpers pick situations by their data and save through the queued dialogs, so
// the codes used by the tests are made the way a user would make them.
class TributosIcmsTest : public RegistrosFixture<TfrmMercadorias_TributosIcms_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        vk::schema::AtualizacaoDados a;
        a.semeiaPadroes();
        a.Ajusta_Padrao_dos_GRIDS_Ordem_Filtros();
        // The setting is in place before any window is opened. The per-state rate table is tested
        // with SIM, and the link test changes it to NAO before its own abreIcms.
        ajuste(QStringLiteral("chkIcms_Uf"), QStringLiteral("SIM"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        mercadorias->dtmMercadoriasOpen({QStringLiteral("TributosIcm")});
        // Marks the highest code present before the test, or 0 in an empty table, so later queries
        // can pick out the test's own codes with COD_TRIB > base.
        base = valor(QStringLiteral("SELECT COALESCE(MAX(COD_TRIB), 0) FROM TRIBUTOS_ICM")).toInt();
    }
    TfrmMercadorias_TributosIcms_V2& abreIcms(bool normal)
    {
        // The tests pair regime(3) with true and regime(1) with false, so the configured regime
        // and the window's argument agree.
        return abre(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("TributosIcm")), normal);
    }
    void escolheCst(const QString& cst)
    {
        const int i = form->edtCST->findData(cst);
        // A failed ASSERT returns from this helper alone; the test carries on with the situation
        // chosen before. The message names the situation that was not in the combo.
        ASSERT_GE(i, 0) << cst.toStdString();
        form->edtCST->setCurrentIndex(i);
    }
    bool salva(const QStringList& recusas = {})
    {
        // The question is queued for every save, and the rejection list follows it when refusals
        // are given. Both must be queued before the click, which raises them while it runs.
        dialogs.expect(QStringLiteral("Confirma tributo?")).click(QStringLiteral("Confirma"));
        if (!recusas.isEmpty()) {
            auto& r = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& m : recusas)
                r.expect(m);
            r.click(QStringLiteral("Fechar"));
        }
        return form->btnSalvarClick();
    }
    int novoCodigo(const QString& tipo, const QString& cst, const QString& icms, const QString& st = QString())
    {
        // Any kind other than NFCE or LINK is made as an NFE code.
        if (tipo == QLatin1String("NFCE"))
            form->btnIncluirNfceClick();
        else if (tipo == QLatin1String("LINK"))
            form->btnIncluirLinkClick();
        else
            form->btnIncluirNfeClick();
        escolheCst(cst);
        form->edtIcmsV->setText(icms);
        // The same rate is used inside and outside the state, because a normal-regime NFE code
        // with situation 000 is refused without an out-of-state rate.
        form->edtIcmsVFe->setText(icms);
        if (!st.isEmpty())
            form->edtIcmsSt->setText(st);
        EXPECT_TRUE(salva());
        // The highest code is taken to be the one just saved, which relies on codes being numbered
        // upwards.
        return valor(QStringLiteral("SELECT MAX(COD_TRIB) FROM TRIBUTOS_ICM")).toInt();
    }
    int linhasUf(const QString& onde)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM_UF WHERE ") + onde).toInt();
    }
    ScriptedDialogs dialogs;
    int base = 0;
};

} // namespace

TEST_F(TributosIcmsTest, ARefusedSaveKeepsWhatWasTypedAndAPassedOneStoresTheCorrections)
{
    regime(3);
    abreIcms(true);
    form->btnIncluirNfeClick();
    escolheCst(QStringLiteral("060"));
    form->edtIcmsV->setText(QStringLiteral("18"));
    form->edtIcmsVFe->setText(QStringLiteral("12"));
    EXPECT_FALSE(salva({QString::fromUtf8(kMsgIcmsSt)}));
    // Still in edit, with the typed rates: nothing zeroed behind the user's back.
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtIcmsV->text(), QStringLiteral("18"));
    EXPECT_EQ(form->edtIcmsVFe->text(), QStringLiteral("12"));
    // The record buffer is checked as well as the edits, since a correction written to the fields
    // before the refusal would not show in the table count below.
    vk::db::Table& t = *form->parametros().tabela;
    EXPECT_TRUE(t.FieldByName(QStringLiteral("ICMS_V")).AsDecimal() == Decimal(18));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("ICMS_V_FE")).AsDecimal() == Decimal(12));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM WHERE COD_TRIB > :b"), {{"b", base}}).toInt(), 0);
    // Only the missing ST rate is added. The typed 18 and 12 are still there, and this save stores
    // them as 0 and 0 because 060 keeps no own rate.
    form->edtIcmsSt->setText(QStringLiteral("17,5"));
    ASSERT_TRUE(salva());
    // Subtracting base makes the first new code read as 1, however many codes were seeded. The IPI
    // situation and the 999 are filled in without being typed here.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TRIB - ") + QString::number(base) +
                     QStringLiteral(", TIPO_IMP, CST, ICMS_V, ICMS_V_FE, BASE_ICMS, ICMS_ST, DESC_TRIB, CST_IPI, ENQ_IPI "
                                    "FROM TRIBUTOS_ICM WHERE COD_TRIB > ") +
                     QString::number(base)),
              QStringList{QStringLiteral("1|NFE|060|0|0|100|17.5|CST= 060 /Icms= 17.5|50 = |999")});
    // Mode 1 is browsing: a save that passes leaves the edit, while the refused one above stayed
    // in mode 2.
    EXPECT_EQ(form->modo(), 1);
}

TEST_F(TributosIcmsTest, ANfceCodeUnderSimplesStoresNoOutOfStateRate)
{
    regime(1);
    abreIcms(false);
    // The installation's sort orders and filters of the register.
    for (const char* o : {"Codigo", "CST", "Descrição", "Tipo"})
        EXPECT_GE(form->edtOrdem->findText(QString::fromUtf8(o)), 0) << o;
    EXPECT_GE(form->listFiltro->count(), 5);
    // The NF-C-e panel has no IPI, MVA or out-of-state lines.
    form->btnIncluirNfceClick();
    EXPECT_TRUE(form->edtIpi->isHidden());
    EXPECT_TRUE(form->edtMva->isHidden());
    escolheCst(QStringLiteral("0201"));
    // No MVA was given, so its message is expected together with the one saying that the situation
    // does not fit an NF-C-e.
    EXPECT_FALSE(salva({QStringLiteral("CST 0201 invalido para NFCE."), QString::fromUtf8(kMsgMva)}));
    // The refused record is still being edited, so another situation is chosen on it without a new
    // insertion.
    escolheCst(QStringLiteral("0102"));
    form->edtIcmsV->setText(QStringLiteral("17"));
    ASSERT_TRUE(salva());
    // The out-of-state rate is 0 under this regime, where a normal-regime NF-C-e code would have
    // copied the 17 into it.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_IMP, ICMS_V, ICMS_V_FE, ALIQ_FCP FROM TRIBUTOS_ICM WHERE COD_TRIB > ") + QString::number(base)),
              QStringList{QStringLiteral("NFCE|17|0|0")});
}

TEST_F(TributosIcmsTest, ACodeInUseOrLinkedIsKeptAndADeletedCodeTakesItsRateTableAlong)
{
    regime(3);
    abreIcms(true);
    const int usado = novoCodigo(QStringLiteral("NFE"), QStringLiteral("000"), QStringLiteral("17"));
    const int origem = novoCodigo(QStringLiteral("NFE"), QStringLiteral("000"), QStringLiteral("12"));
    const int alvo = novoCodigo(QStringLiteral("LINK"), QStringLiteral("000"), QStringLiteral("7"));
    const int livre = novoCodigo(QStringLiteral("NFE"), QStringLiteral("000"), QStringLiteral("18"));
    // The product names this NFE code in its NFC-e column, and that is enough to keep it.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_TRI_NFCE) VALUES (1, 'A', :t)"), {{"t", usado}});
    // A link row has LK as its origin and the linked code in ICMS_V, so it ties down both the code
    // that owns the row and the code it points to.
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (:o, 'LK', 'SP', :a)"), {{"o", origem}, {"a", alvo}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    ger_uteis->ReopenGrid(form->browse(), form->grid, form->edtPesquisa, false);
    // Three different reasons, used by a product, owner of a link and target of a link, give the
    // same message.
    for (int guardado : {usado, origem, alvo}) {
        vaiPara(guardado);
        dialogs.expect(QStringLiteral("Eliminar tributo?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8(kMsgVinculoIcms)).click(QStringLiteral("Fechar"));
        form->btnEliminarClick();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", guardado}}).toInt(), 1);
    }

    // The rate table of a saved code: one row per state, even those left at the default.
    vaiPara(livre);
    form->btnEditarClick();
    ASSERT_TRUE(form->btnConfigUf->isEnabled());
    form->btnConfigUfClick();
    ASSERT_TRUE(form->painelUfAberto());
    EXPECT_TRUE(form->tolBar->isHidden());
    form->edtUf->setCurrentIndex(form->edtUf->findData(QStringLiteral("RS")));
    form->btnCarregarClick();
    // The 26 states and the Federal District make 27 rows.
    ASSERT_EQ(form->listaUf().RecordCount(), 27);
    ASSERT_TRUE(form->listaUf().Locate(QStringLiteral("uf"), {QStringLiteral("SC")}));
    form->listaUf().Edit();
    // Just SC is changed. The other rows keep the code's own rate, which is why SP is stored with
    // 18 below.
    form->listaUf().FieldByName(QStringLiteral("icms")).setValue(Decimal(12));
    form->listaUf().Post();
    dialogs.expect(QStringLiteral("confirma tabela de ICMS?")).click(QStringLiteral("Confirma"));
    form->btnConfirmaTabClick();
    EXPECT_FALSE(form->painelUfAberto());
    EXPECT_EQ(linhasUf(QStringLiteral("COD_TRIB = ") + QString::number(livre) + QStringLiteral(" AND UF_ORIG = 'RS'")), 27);
    EXPECT_EQ(linhas(QStringLiteral("SELECT UF_DEST, ICMS_V FROM TRIBUTOS_ICM_UF WHERE UF_DEST IN ('SC', 'SP') AND COD_TRIB = ") +
                     QString::number(livre) + QStringLiteral(" ORDER BY UF_DEST")),
              (QStringList{QStringLiteral("SC|12"), QStringLiteral("SP|18")}));
    // Loading it again shows the stored rates.
    form->btnConfigUfClick();
    form->edtUf->setCurrentIndex(form->edtUf->findData(QStringLiteral("RS")));
    form->btnCarregarClick();
    ASSERT_TRUE(form->listaUf().Locate(QStringLiteral("uf"), {QStringLiteral("SC")}));
    EXPECT_TRUE(form->listaUf().FieldByName(QStringLiteral("icms")).AsDecimal() == Decimal(12));
    // Leaving the panel this way queues no question, and the stored rates stay as they are.
    form->btnvolt2Click();
    // The rate table is stored by its own confirmation and the record was left as it was:
    // leaving the edit asks nothing.
    form->btnCancelarClick();
    EXPECT_EQ(form->modo(), 1);

    // Deleted, the code leaves no rate rows a later code of the same number would inherit.
    vaiPara(livre);
    // The code's own 27 rows from RS do not count as links, so this delete passes where the LK row
    // kept origem.
    dialogs.expect(QStringLiteral("Eliminar tributo?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"), {{"c", livre}}).toInt(), 0);
    EXPECT_EQ(linhasUf(QStringLiteral("COD_TRIB = ") + QString::number(livre)), 0);
    // A new code is never offered the per-state table before it has a number.
    form->btnIncluirNfeClick();
    EXPECT_FALSE(form->btnConfigUf->isEnabled());
}

TEST_F(TributosIcmsTest, AStateKeepsTwoLinksAndLinksAreOnlyForNfeCodes)
{
    regime(3);
    ajuste(QStringLiteral("chkIcms_Uf"), QStringLiteral("NAO"));
    abreIcms(true);
    const int nfe = novoCodigo(QStringLiteral("NFE"), QStringLiteral("000"), QStringLiteral("17"));
    const int taxados = novoCodigo(QStringLiteral("LINK"), QStringLiteral("000"), QStringLiteral("12"));
    const int isentos = novoCodigo(QStringLiteral("LINK"), QStringLiteral("000"), QStringLiteral("7"));
    vaiPara(taxados);
    // A LINK code cannot have links of its own: the message appears and the panel stays shut.
    dialogs.expect(QString::fromUtf8("Esta operação só permitida para NFE.")).click(QStringLiteral("Fechar"));
    form->btnLinktributoClick();
    EXPECT_FALSE(form->painelUfAberto());

    vaiPara(nfe);
    form->btnLinktributoClick();
    ASSERT_TRUE(form->painelUfAberto());
    form->edtUf->setCurrentIndex(form->edtUf->findData(QStringLiteral("SP")));
    // Both links go to the same state, SP, so the second must be added beside the first and not
    // replace it.
    for (int link : {taxados, isentos}) {
        // The combo entries carry the linked code as their data, so the number returned by
        // novoCodigo finds them.
        form->edtributosIcms->setCurrentIndex(form->edtributosIcms->findData(link));
        form->btnMaisUfClick();
    }
    dialogs.expect(QStringLiteral("Confirma tabela de ICMS dos Estados?")).click(QStringLiteral("Confirma"));
    form->btnConfirmaTabClick();
    // The linked code stays in ICMS_V, where the readers look for it.
    EXPECT_EQ(linhas(QStringLiteral("SELECT UF_ORIG, UF_DEST, ICMS_V FROM TRIBUTOS_ICM_UF WHERE COD_TRIB = ") + QString::number(nfe) +
                     QStringLiteral(" ORDER BY ICMS_V")),
              (QStringList{QStringLiteral("LK|SP|%1").arg(taxados), QStringLiteral("LK|SP|%1").arg(isentos)}));
    // Taken apart row by row.
    vaiPara(nfe);
    form->btnLinktributoClick();
    ASSERT_EQ(form->listaUf().RecordCount(), 2);
    form->listaUf().First();
    dialogs.expect(QStringLiteral("Eliminar tabela do Estado ?")).click(QStringLiteral("Confirma"));
    form->btnEliminatabClick();
    // The row is gone from the table after its own question, with no btnConfirmaTabClick needed;
    // the other link for SP remains.
    EXPECT_EQ(linhasUf(QStringLiteral("COD_TRIB = ") + QString::number(nfe)), 1);
}
