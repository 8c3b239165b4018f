// The SPED settings window: a first run on the installation's defaults, the keys as the writers
// read them (split folder and e-mail, the derived output kind, the increment), the combo texts
// the store cut, the bad input each named by its field, the printers replaced whole, a refused
// commit that keeps nothing, the rate tables and the SPED tables page handed to the desktop,
// and a picture of every tab on a 1366x768 screen.
#include "core/negocio/TabelasIbge.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "platform/os/Drives.h"
#include "platform/ui/DataGrid.h"
#include "taxfiles/settings/frmEFDConfigPisCofins.h"
#include "taxfiles/writers/rules/AuxiliaresEfd.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/Fiacao.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

// Lets a failed comparison print the text itself instead of raw bytes. It sits outside the
// anonymous namespace because googletest finds it by argument lookup, in the same global namespace
// as QString.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Drives the settings window against the fixture's database and queued dialog answers. Tests type
// into the window with abre and impressora, save with salva, and then read the store back through
// chave and impressoras, so an expectation about a saved value does not rest on what the window
// shows.
class ConfigEfd : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the program folder set below is built from folder().
        DataModulesFixture::SetUp();
        // The global points at a member of this fixture, so TearDown must clear it before the
        // object dies.
        ger_uteis = &uteis;
        // The rate tables are looked for under this folder, so the trailing slash matters: file
        // names are joined straight to it.
        vk::os::setProgramFolder(folder() + QStringLiteral("/programa/"));
        QDir().mkpath(folder() + QStringLiteral("/programa"));
    }
    void TearDown() override
    {
        // Undone before the base's TearDown, so that neither the folder nor the global pointer
        // outlives this test.
        vk::os::setProgramFolder(QString());
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        // In a const method &uteis is a pointer to const. The member itself is not const, so
        // casting that away is well defined.
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    // A window opened as the menu opens it (first activation reads everything).
    std::unique_ptr<TFrmEFDConfigPisCofins> abre()
    {
        auto j = std::make_unique<TFrmEFDConfigPisCofins>(ctx());
        j->FormActivate();
        return j;
    }
    void salva(TFrmEFDConfigPisCofins& j)
    {
        // The answer is queued before the click because the question comes up inside btnSaveClick.
        // An answer nobody used stays counted in dialogs.pending(), which is why callers compare
        // it with 0.
        dialogs.expect(QString::fromUtf8("Confirma configuração?")).click(QStringLiteral("Confirma"));
        j.btnSaveClick();
    }
    // Reads the stored value through config, not the window's box.
    QString chave(const QString& k) { return config->Busca_Valor_Referencia(k); }
    // Gives the stored printers as number|model|serial, for example 1|MP-4000 TH FI|BE0123, in
    // ECF_CX order so that a test can compare the list with a fixed one.
    QStringList impressoras()
    {
        QStringList r;
        for (const QVariantMap& l : aplicativo->linhas(QStringLiteral("EFD_PC_ECF"), QStringLiteral("1=1"), {}, QStringLiteral("ECF_CX")))
            r << l.value(QStringLiteral("ECF_CX")).toString() + QLatin1Char('|') + l.value(QStringLiteral("ECF_MOD")).toString()
                     + QLatin1Char('|') + l.value(QStringLiteral("ECF_FAB")).toString();
        return r;
    }
    // Adds a row to the window's grid table in the order number, model, serial. Nothing reaches
    // EFD_PC_ECF until a save succeeds. The texts pass as Latin-1, so keep them plain ASCII.
    void impressora(TFrmEFDConfigPisCofins& j, const char* n, const char* m, const char* s)
    {
        j.tblEcf.AppendRecord({QLatin1String(n), QLatin1String(m), QLatin1String(s)});
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

} // namespace

TEST_F(ConfigEfd, FirstRunShowsTheLayoutsInForceAndSavesThem)
{
    auto j = abre();
    const QDate hoje = QDate::currentDate();
    // The version is asked for the first day of the current month. Taking the expected value from
    // the same rule keeps the test valid when a newer layout comes into force.
    const QString fiscal = vk::efd::versaoFiscalVigente(QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(j->edit(QStringLiteral("s_p_c_Versao_PC"))->text(), QStringLiteral("006"));
    EXPECT_EQ(j->edit(QStringLiteral("s_p_c_Versao_Fiscal"))->text(), fiscal);
    // This compares texts, which gives the numeric order here because the versions are zero-padded
    // to three digits.
    EXPECT_GE(fiscal, QStringLiteral("020")); // never the withdrawn 013
    EXPECT_TRUE(j->rdPerfilB->isChecked());
    // No item is preselected. The save below still works and derives output kind 01 from the empty
    // choice.
    EXPECT_EQ(j->combo(QStringLiteral("s_p_c_cod_inc_trib"))->currentIndex(), -1);
    EXPECT_FALSE(j->check(QStringLiteral("s_p_c_Habilitado"))->isChecked());
    salva(*j);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Versao_PC")), QStringLiteral("006"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Versao_Fiscal")), fiscal);
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Tipo_de_Saida")), QStringLiteral("01"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Cod_Mer_Inc")), QStringLiteral("0"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Perfil")), QStringLiteral("B"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Habilitado")), QStringLiteral("NAO"));

    // A stored version is kept as it is.
    config->Grava_Valor_Referencia(QStringLiteral("s_p_c_Versao_Fiscal"), QStringLiteral("017"));
    // 017 is older than the version in force, so getting it back proves that the default fills an
    // empty key and does not upgrade a stored one.
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(abre()->edit(QStringLiteral("s_p_c_Versao_Fiscal"))->text(), QStringLiteral("017"));
}

TEST_F(ConfigEfd, KeysAsTheWritersReadThem)
{
    // At 73 characters the path needs both keys: the first takes 50 and the second the other 23.
    const QString pasta = QStringLiteral("C:\\Contabilidade\\Escritorio Central\\Arquivos SPED\\") + QString(16, u'x') + QStringLiteral("\\saida\\");
    ASSERT_EQ(pasta.size(), 73);
    // 88 characters plus the 12 of the domain make 100, which fills the two 50-character halves
    // exactly.
    const QString email = QString(88, u'c') + QStringLiteral("@contador.br"); // 100 characters
    // Item 0 gives output kind 02, while item 1 and no item give 01. The increment is stored as
    // typed when its box is ticked, even -3, and as 0 when it is clear, whatever the field holds:
    // the second case types 15 and stores 0.
    struct {
        // Used as the label of a failed check; the combo is set from indice.
        const char* incidencia; // item index, -1 empty
        int indice;
        bool incremento;
        const char* valorIncremento;
        const char* tipo;
        const char* incSalvo;
    } casos[] = {{"1", 0, true, "15", "02", "15"}, {"2", 1, false, "15", "01", "0"}, {"", -1, true, "-3", "01", "-3"}};
    for (const auto& c : casos) {
        // Each case opens a new window over what the previous one saved. The checks after the loop
        // see the last save, and the fields they read are typed alike in all three cases.
        auto j = abre();
        j->s_p_c_PathFile->setText(pasta);
        j->s_p_c_EmailCtb->setText(email + QStringLiteral("zz")); // the box holds 100
        j->combo(QStringLiteral("s_p_c_cod_inc_trib"))->setCurrentIndex(c.indice);
        j->check(QStringLiteral("s_p_c_chkInc_cod_Mer"))->setChecked(c.incremento);
        j->edit(QStringLiteral("s_p_c_Cod_Mer_Inc"))->setText(QLatin1String(c.valorIncremento));
        // The profile and output choices are radio buttons, so ticking one clears its partner.
        // That is how chkSaidaEFD comes to be stored as NAO below without being touched.
        j->rdPerfilA->setChecked(true);
        j->radio(QStringLiteral("s_p_c_chkSaidaPVA"))->setChecked(true);
        // Free text with a line break must come back unchanged. It is read through the memo call,
        // not through chave.
        j->memo(QStringLiteral("s_p_c_ExcluiBC_C190"))->setPlainText(QStringLiteral("5.102 venda\n6102"));
        j->combo(QStringLiteral("s_p_c_Ind_Nat_PJ"))->setCurrentIndex(2);
        salva(*j);
        EXPECT_EQ(chave(QStringLiteral("s_p_c_Tipo_de_Saida")), QLatin1String(c.tipo)) << c.incidencia;
        EXPECT_EQ(chave(QStringLiteral("s_p_c_Cod_Mer_Inc")), QLatin1String(c.incSalvo)) << c.incidencia;
    }
    EXPECT_EQ(chave(QStringLiteral("s_p_c_PathFile1")), pasta.left(50));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_PathFile2")), pasta.mid(50));
    // A second half of exactly 50 shows that the two extra letters typed were dropped and not
    // stored.
    EXPECT_EQ(chave(QStringLiteral("s_p_c_EmailCtb2")).size(), 50);
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Perfil")), QStringLiteral("A"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_chkSaidaPVA")), QStringLiteral("SIM"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_chkSaidaEFD")), QStringLiteral("NAO"));
    EXPECT_EQ(config->Busca_Valor_ReferenciaMemo(QStringLiteral("s_p_c_ExcluiBC_C190")), QStringLiteral("5.102 venda\n6102"));

    // Reopened: the split texts joined, the combo cut by the store still shows its whole item.
    auto j = abre();
    EXPECT_EQ(j->s_p_c_PathFile->text(), pasta);
    EXPECT_EQ(j->s_p_c_EmailCtb->text(), email);
    // The stored text is only the first 50 characters of the item, so comparing whole texts would
    // find nothing. The window must still select item 2 from that beginning.
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Ind_Nat_PJ")).size(), 50);
    EXPECT_EQ(j->combo(QStringLiteral("s_p_c_Ind_Nat_PJ"))->currentIndex(), 2);
    EXPECT_TRUE(j->rdPerfilA->isChecked());
    EXPECT_TRUE(j->radio(QStringLiteral("s_p_c_chkSaidaPVA"))->isChecked());
}

TEST_F(ConfigEfd, BadInputIsNamedAndNothingIsSaved)
{
    // Each row spoils one field. Some are wrong in form: the city code 431490 has six digits
    // instead of seven, and 43149O2 hides a letter O. Others look right but fail on value: the
    // CNPJ ending 0001-00 should end 0001-81, and 31/02/2024 does not exist. For the due day, 32,
    // 0, -5 and 1a are all refused.
    struct Caso {
        const char* chave;
        const char* valor;
        // The field's caption, quotes included, that the refusal must show.
        const char* campo;
    } casos[] = {
        {"s_p_c_CpfCtb", "123.456.789-00", "\"CPF\""},
        {"s_p_c_CnpjCtb", "11.222.333/0001-00", "\"CNPJ do escritório\""},
        {"s_p_c_CepCtb", "93.000-00", "\"Cep\""},
        {"s_p_c_CodMunCtb", "431490", "\"Código município\""},
        {"s_p_c_CodMunCtb", "43149O2", "\"Código município\""},
        {"s_p_c_Versao_PC", "06", "\"Versão de layout Sped Contribuições\""},
        {"s_p_c_Versao_Fiscal", "", "\"Versão de layout Sped Fiscal\""},
        {"s_p_c_Versao_Fiscal", "2O", "\"Versão de layout Sped Fiscal\""},
        {"s_p_c_Cod_Mer_Inc", "1,5", "\"Incremento de código do produto\""},
        {"s_p_c_Ctb_DATA_PC", "31/02/2024", "\"Data de inclusao da Conta\""},
        {"s_p_c_CodRecIcms", "046|2", "\"Código de receita do ICMS próprio\""},
        {"s_p_c_CodRecSt", "063 2", "\"Código de receita do ICMS-ST do estado\""},
        {"s_p_c_CodRecSt", "063-2;", "\"Código de receita do ICMS-ST do estado\""},
        {"s_p_c_DiaVencIcms", "32", "\"Dia de vencimento do ICMS próprio\""},
        {"s_p_c_DiaVencIcms", "0", "\"Dia de vencimento do ICMS próprio\""},
        {"s_p_c_DiaVencIcms", "-5", "\"Dia de vencimento do ICMS próprio\""},
        {"s_p_c_DiaVencIcms", "1a", "\"Dia de vencimento do ICMS próprio\""},
        {"ecf_numero", "A1", "\"Número da ECF\""},
    };
    for (const Caso& c : casos) {
        // A new window for each row keeps one bad value from hiding behind the previous one.
        auto j = abre();
        // A valid name typed beside the bad value. If it is found in the store afterwards, the
        // save wrote part of the form before refusing.
        j->edit(QStringLiteral("s_p_c_nomeCtb"))->setText(QStringLiteral("Nao deve ficar"));
        // Ticked so that the typed increment counts; with the box clear, 0 is stored in its place.
        j->check(QStringLiteral("s_p_c_chkInc_cod_Mer"))->setChecked(true);
        const QString k = QLatin1String(c.chave);
        // This name is a marker for the grid and not the key of a text box, so the value goes in
        // as a printer's number. The model and serial are filled in to make the number the row's
        // sole fault.
        if (k == QLatin1String("ecf_numero"))
            impressora(*j, c.valor, "MP-4000 TH FI", "BE0123");
        else
            j->edit(k)->setText(QString::fromUtf8(c.valor));
        // The order of the two answers is part of the test: the user confirms first, and the
        // refusal naming the field comes after.
        dialogs.expect(QString::fromUtf8("Confirma configuração?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8(c.campo)).click(QStringLiteral("Fechar"));
        j->btnSaveClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.chave;
        EXPECT_EQ(chave(QStringLiteral("s_p_c_nomeCtb")), QString()) << c.chave;
        EXPECT_TRUE(impressoras().isEmpty()) << c.chave;
    }
    // The serial and the model hold what EFD_PC_ECF (and REDUCAOZ.NRO_SERIE) hold: the grid takes
    // no more, and a longer one handed to the save is refused by name.
    {
        auto j = abre();
        // The length limits are asked through a cell index, which needs a row to exist.
        impressora(*j, "1", "MP", "S");
        vk::ui::DataSetModel& m = j->gridEcf->dataSetModel();
        EXPECT_EQ(m.maxLength(m.index(0, 2)), 20);
        EXPECT_EQ(m.maxLength(m.index(0, 1)), 30);
        // Goes round the grid, which would cut the text, and hands the validator a 21-character
        // serial directly. No printer has been stored so far, so the added one is row 1 in the
        // message. With 20 characters the result is empty, which means accepted.
        vk::efd::ConfigEfd c = vk::efd::leConfigEfd(ctx());
        c.impressoras.push_back({QStringLiteral("1"), QStringLiteral("MP"), QString(21, u'S')});
        EXPECT_TRUE(vk::efd::validaConfigEfd(c).contains(QString::fromUtf8("\"Número de série\" na linha 1")));
        c.impressoras.back().serie = QString(20, u'S');
        EXPECT_EQ(vk::efd::validaConfigEfd(c), QString());
    }
    // Typed right, the same boxes save.
    auto j = abre();
    // 529.982.247-25 carries correct check digits and 29/02/2024 falls in a leap year. The hyphen
    // in 046-2 is allowed, unlike the bar, space and semicolon refused above. The values are
    // stored with their punctuation.
    j->edit(QStringLiteral("s_p_c_CpfCtb"))->setText(QStringLiteral("529.982.247-25"));
    j->edit(QStringLiteral("s_p_c_CnpjCtb"))->setText(QStringLiteral("11.222.333/0001-81"));
    j->edit(QStringLiteral("s_p_c_CepCtb"))->setText(QStringLiteral("93.010-000"));
    j->edit(QStringLiteral("s_p_c_CodMunCtb"))->setText(QStringLiteral("4314902"));
    j->edit(QStringLiteral("s_p_c_Ctb_DATA_PC"))->setText(QStringLiteral("29/02/2024"));
    j->edit(QStringLiteral("s_p_c_CodRecIcms"))->setText(QStringLiteral("046-2"));
    salva(*j);
    EXPECT_EQ(dialogs.pending(), 0) << dialogs.shown().join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(chave(QStringLiteral("s_p_c_CodRecIcms")), QStringLiteral("046-2"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_CpfCtb")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_CnpjCtb")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_CepCtb")), QStringLiteral("93.010-000"));
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Ctb_DATA_PC")), QStringLiteral("29/02/2024"));
    // An empty mask box is stored empty, not as its punctuation.
    EXPECT_EQ(chave(QStringLiteral("s_p_c_Ctb_DATA_PC")), QStringLiteral("29/02/2024"));
    // The same window saves a second time, so clearing the box must replace the 93.010-000 stored
    // a moment ago.
    j->edit(QStringLiteral("s_p_c_CepCtb"))->clear();
    salva(*j);
    EXPECT_EQ(chave(QStringLiteral("s_p_c_CepCtb")), QString());
}

TEST_F(ConfigEfd, PrintersAreReplacedWholeAndARefusedCommitKeepsNothing)
{
    {
        auto j = abre();
        // Typed in lower case and expected back in capitals, as is the Daruma model below.
        impressora(*j, "1", "mp-4000 th fi", "be0123");
        // This row and the next two each lack one of model, number and serial. They are left out
        // of the save without a message, so two of the five rows typed are stored.
        impressora(*j, "2", "", "SEMMODELO");
        impressora(*j, "", "MP-2100", "SEMNUMERO");
        impressora(*j, "3", "Epson TM-T81", "");
        impressora(*j, "4", "Daruma FS700", "DR0000000000000000XY");
        salva(*j);
    }
    EXPECT_EQ(impressoras(), (QStringList{QStringLiteral("1|MP-4000 TH FI|BE0123"), QStringLiteral("4|DARUMA FS700|DR0000000000000000XY")}));

    // Refusal starts here because the first save had to succeed: its two printers are what the
    // failed one must leave in place.
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    {
        auto j = abre();
        EXPECT_EQ(j->tblEcf.RecordCount(), 2);
        // The failed save mixes a deleted row, a new row, a plain text and a split path, so a
        // partial rollback would show in one of the checks below.
        j->tblEcf.First();
        j->tblEcf.Delete();
        impressora(*j, "9", "NOVA", "N9");
        j->edit(QStringLiteral("s_p_c_nomeCtb"))->setText(QStringLiteral("Contador Novo"));
        j->s_p_c_PathFile->setText(QStringLiteral("C:\\nova\\pasta\\"));
        // ConfirmarClick asks its own question, since it also closes the window on success. The
        // failure notice must follow it.
        dialogs.expect(QString::fromUtf8("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.")).accept();
        j->ConfirmarClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(j->result(), 0); // stays open with what was typed
    }
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(chave(QStringLiteral("s_p_c_nomeCtb")), QString());
    EXPECT_EQ(chave(QStringLiteral("s_p_c_PathFile1")), QString());
    // Printer 1 was deleted in the window and is still stored, and printer 9 is absent, so the
    // replacement of the list was undone as a whole.
    EXPECT_EQ(impressoras(), (QStringList{QStringLiteral("1|MP-4000 TH FI|BE0123"), QStringLiteral("4|DARUMA FS700|DR0000000000000000XY")}));
}

TEST_F(ConfigEfd, RateTablesAndTheSpedTablesPageGoToTheDesktop)
{
    auto j = abre();
    // The two hooks below record what would be opened and report success, so no program or browser
    // starts. Both write to one list, so the positions follow the order of the clicks.
    QStringList abertos;
    j->abreArquivo = [&](const QString& f) {
        abertos << f;
        return true;
    };
    j->abreEndereco = [&](const QString& e) {
        abertos << e;
        return true;
    };
    j->btnDCClick();
    j->btnCPClick();
    j->btnBuscaNcmWebClick();
    ASSERT_EQ(abertos.size(), 3);
    EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("/programa/Tabela_Aliq_PC_DC.txt"))) << abertos[0].toStdString();
    EXPECT_TRUE(abertos[1].endsWith(QStringLiteral("/programa/Tabela_Aliq_PC_CP.txt")));
    EXPECT_TRUE(QFile::exists(abertos[0]) && QFile::exists(abertos[1])); // written with the standard rates when missing
    EXPECT_TRUE(abertos[2].startsWith(QStringLiteral("https://www.sped.fazenda.gov.br/")));

    // The page is a setting, opened only over https.
    config->Grava_Valor_Referencia(QStringLiteral("EnderecoTabelasSped"), QStringLiteral("http://exemplo.com/tabelas"));
    // The plain http address gets a message and the list stays at three entries, so the hook was
    // not called.
    dialogs.expect(QString::fromUtf8("Endereço da consulta de tabelas inválido")).click(QStringLiteral("Fechar"));
    j->btnBuscaNcmWebClick();
    EXPECT_EQ(abertos.size(), 3);
    // Changed while the window is open and obeyed at the next click: the address is read on each
    // click, not kept from activation.
    config->Grava_Valor_Referencia(QStringLiteral("EnderecoTabelasSped"), QStringLiteral("https://tabelas.exemplo.gov.br/5.2"));
    j->btnBuscaNcmWebClick();
    EXPECT_EQ(abertos.last(), QStringLiteral("https://tabelas.exemplo.gov.br/5.2"));
}

TEST_F(ConfigEfd, EveryTabFitsAScreenOf1366x768)
{
    auto j = abre();
    j->edit(QStringLiteral("s_p_c_nomeCtb"))->setText(QStringLiteral("Maria Aparecida dos Santos"));
    impressora(*j, "1", "MP-4000 TH FI", "BE0123456789");
    j->show();
    // The frame's size is dependable only once the window has been shown and its events handled.
    QCoreApplication::processEvents();
    ASSERT_LE(j->frameGeometry().width(), 1366);
    // Leaves 40 of the 768 pixels free, so the window with its frame may be at most 728 high.
    ASSERT_LE(j->frameGeometry().height(), 768 - 40);
    // The pictures go beside the test program and not into the fixture's folder.
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    for (int i = 0; i < j->pageControl->count(); ++i) {
        j->pageControl->setCurrentIndex(i);
        // Lets the newly selected page lay itself out before its controls are measured.
        QCoreApplication::processEvents();
        // Every control of the tab lies inside the window.
        for (QWidget* w : j->pageControl->widget(i)->findChildren<QWidget*>()) {
            // Controls the window keeps hidden have no place on screen to check.
            if (!w->isVisible())
                continue;
            // A control's position is relative to its parent, so it is mapped to the window before
            // the two rectangles are compared.
            const QRect r(w->mapTo(j.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(j->rect().contains(r)) << w->objectName().toStdString() << " tab " << i;
        }
        // Every button can be reached: nothing covers its middle.
        for (QAbstractButton* b : j->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            // childAt gives the topmost visible widget at that point. The button itself or a child
            // of it is fine; anything else is lying over the button.
            const QWidget* noMeio = j->childAt(b->mapTo(j.get(), b->rect().center()));
            EXPECT_TRUE(noMeio == b || b->isAncestorOf(noMeio)) << b->objectName().toStdString() << " tab " << i;
        }
        // Draws the window centred on a canvas of the screen's size, so the picture shows how much
        // room is left around it.
        QPixmap tela(1366, 768);
        tela.fill(QColor(0, 90, 130));
        QPainter p(&tela);
        p.drawPixmap((1366 - j->width()) / 2, (768 - j->height()) / 2, j->grab());
        // The painter must let go of the pixmap before it is saved.
        p.end();
        EXPECT_TRUE(tela.save(pasta + QStringLiteral("/FrmEFDConfigPisCofins_aba%1.png").arg(i + 1)));
    }
    j->hide();
}

TEST_F(ConfigEfd, MunicipalityPickerTakesTheChosenCitysCode)
{
    // Declared before the window that receives its address, so it is destroyed after it.
    TabelasIbge tabelas;
    tabelas.tblEstados.CreateDataSet();
    tabelas.tblCidades.CreateDataSet();
    tabelas.tblEstados.AppendRecord({43, QStringLiteral("Rio Grande do Sul"), QStringLiteral("RS")});
    tabelas.tblEstados.AppendRecord({35, QString::fromUtf8("São Paulo"), QStringLiteral("SP")});
    // The first column ties a city to its state. This city belongs to state 43, so it is the row
    // that must vanish when 35 is chosen.
    tabelas.tblCidades.AppendRecord({43, QStringLiteral("PORTO ALEGRE"), 4314902, QStringLiteral("RS")});
    tabelas.tblCidades.AppendRecord({35, QStringLiteral("SAO PAULO"), 3550308, QStringLiteral("SP")});
    tabelas.tblCidades.AppendRecord({35, QStringLiteral("CAMPINAS"), 3509502, QStringLiteral("SP")});
    TFrmEFDConfigPisCofins j(ctx(), nullptr, &tabelas);
    j.FormActivate();
    j.show();
    // One button walks through the whole choice: this click lists the states, the second confirms
    // the state and lists its cities, and the third writes the city's code and puts everything
    // away. The button widens from 22 to 122 while it carries a caption.
    j.btnBuscaEstadosClick();
    EXPECT_TRUE(j.gridEstados->isVisible());
    EXPECT_EQ(j.btnBuscaEstados->text(), QStringLiteral("Confirmar estado"));
    EXPECT_EQ(j.btnBuscaEstados->width(), 122);
    // Locate moves the table to the record, standing in for the user's click on a row; the button
    // takes whichever record is current.
    ASSERT_TRUE(tabelas.tblEstados.Locate(QStringLiteral("Estado"), {35}));
    j.btnBuscaEstadosClick();
    EXPECT_FALSE(j.gridEstados->isVisible());
    EXPECT_TRUE(j.gridCidades->isVisible());
    EXPECT_EQ(tabelas.tblCidades.RecordCount(), 2); // the chosen state's cities only
    ASSERT_TRUE(tabelas.tblCidades.Locate(QStringLiteral("Cidade"), {QStringLiteral("CAMPINAS")}));
    j.btnBuscaEstadosClick();
    EXPECT_EQ(j.edit(QStringLiteral("s_p_c_CodMunCtb"))->text(), QStringLiteral("3509502"));
    EXPECT_FALSE(j.gridCidades->isVisible());
    EXPECT_EQ(j.btnBuscaEstados->width(), 22);
    // The filter by state is lifted at the end, so all three cities are there for the next choice.
    EXPECT_EQ(tabelas.tblCidades.RecordCount(), 3);
    j.hide();
}

TEST_F(ConfigEfd, EnterMovesOnExceptInTheLists)
{
    auto j = abre();
    j->show();
    // A box can hold the keyboard focus only in an active window, and the check on focusWidget
    // depends on that.
    j->activateWindow();
    QLineEdit* nome = j->edit(QStringLiteral("s_p_c_nomeCtb"));
    nome->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(nome, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), nome);
    EXPECT_EQ(j->result(), 0); // Enter never closes the window
    // The page with the list must be in front before the list can take the focus.
    j->pageControl->setCurrentIndex(5);
    QPlainTextEdit* lista = j->memo(QStringLiteral("s_p_c_ExcluiBC_C190"));
    lista->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(lista, QStringLiteral("5102"));
    // In a list of several lines Enter must stay a line break: if it moved the focus on, the codes
    // could not be typed one per line.
    QTest::keyClick(lista, Qt::Key_Return);
    QTest::keyClicks(lista, QStringLiteral("6102"));
    EXPECT_EQ(lista->toPlainText(), QStringLiteral("5102\n6102"));
    j->hide();
}
