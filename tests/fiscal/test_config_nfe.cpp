// The electronic-document settings window on the real fiscal database: the save's checks and
// masking, the printer list, and pictures of its pages.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>

#include "../support/BusinessFixture.h"

#include <fiscal/nfe/ConfiguracaoNfe.h>
#include <fiscal/nfe/frmConfiNFE.h>
#include <fiscal/nfe/frmListPrint.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/RadioGroup.h>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace vk::test::nfe;

class ConfigNfe : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        anterior = vk::nfe::impressorasDoSistema();
        vk::nfe::impressorasDoSistema() = [] { return QStringList{QStringLiteral("HP LaserJet"), QStringLiteral("EPSON TM-T20")}; };
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        form = std::make_unique<TfrmConfiNFE>(*nfe);
        form->carregaLinha();
    }
    void TearDown() override
    {
        form.reset();
        vk::nfe::impressorasDoSistema() = anterior;
        BusinessFixture::TearDown();
    }
    void digita(const char* campo, const QString& texto)
    {
        auto* e = form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(campo));
        ASSERT_TRUE(e) << campo;
        e->setText(texto);
    }
    void tipo(const char* valor) { form->findChild<vk::ui::RadioGroup*>(QStringLiteral("rdTIPO_EMI"))->setValor(QLatin1String(valor)); }
    QStringList gravado() { return linhasEm(*nfe, QStringLiteral("SELECT NOM_EMI, CNPJ_EMI, COALESCE(CPF_EMI, '-'), COD_UF_EMI FROM CONFIGNFE")); }
    QStringList lista()
    {
        QStringList out;
        vk::db::MemTable& t = nfe->tblListPrint;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QStringLiteral("printSetup")).AsString();
        return out;
    }

    std::function<QStringList()> anterior;
    std::unique_ptr<TfrmConfiNFE> form;
};

TEST_F(ConfigNfe, ANumberIsStoredMaskedByTheEmittersKind)
{
    ASSERT_TRUE(cnpjValido(kCnpj));
    ASSERT_TRUE(cpfValido(kCpf));
    form->btnIncluirClick();
    EXPECT_EQ(nfe->tblConfigNFE().FieldByName(QStringLiteral("PAIS_EMI")).AsString(), QStringLiteral("BRASIL"));
    digita("NOM_EMI", QStringLiteral("loja teste"));
    digita("CNPJ_EMI", kCnpj);
    digita("COD_UF_EMI", QStringLiteral("43"));
    form->btnSalvarClick();
    EXPECT_FALSE(form->ErroAoSalvar);
    EXPECT_EQ(gravado(), QStringList{"LOJA TESTE|11.222.333/0001-81|-|43"});

    tipo("F");
    digita("CNPJ_EMI", kCpf);
    form->btnSalvarClick();
    EXPECT_EQ(gravado(), QStringList{"LOJA TESTE|123.456.789-09|123.456.789-09|43"});
    EXPECT_EQ(nfe->RegimeTributacao(kCpf), 0); // found by its digits (no regime set)

    tipo("J");
    digita("CNPJ_EMI", QStringLiteral("11.222.333/0002-62"));
    form->btnSalvarClick();
    EXPECT_EQ(gravado(), QStringList{"LOJA TESTE|11.222.333/0002-62|-|43"});
}

TEST_F(ConfigNfe, ASaveWithoutNameOrWithAStateCodeOfNoStateIsRefused)
{
    form->btnIncluirClick();
    digita("COD_UF_EMI", QStringLiteral("43"));
    dialogs.expect(QStringLiteral("Nome não informado")).accept();
    form->btnSalvarClick();
    EXPECT_TRUE(form->ErroAoSalvar);
    EXPECT_TRUE(gravado().isEmpty());

    digita("NOM_EMI", QStringLiteral("LOJA"));
    for (const char* codigo : {"20", "54"}) {
        digita("COD_UF_EMI", QLatin1String(codigo));
        dialogs.expect(QStringLiteral("Codigo do estado inválido")).accept();
        form->btnSalvarClick();
        EXPECT_TRUE(form->ErroAoSalvar) << codigo;
        EXPECT_TRUE(gravado().isEmpty()) << codigo;
    }
    digita("COD_UF_EMI", QStringLiteral("53"));
    form->btnSalvarClick();
    EXPECT_FALSE(form->ErroAoSalvar);
    EXPECT_EQ(gravado(), QStringList{"LOJA||-|53"});
}

TEST_F(ConfigNfe, ThePrinterListFollowsTheMemoAndTheMarkerAddsTheSystemsPrinters)
{
    form->btnIncluirClick();
    digita("NOM_EMI", QStringLiteral("LOJA"));
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("memLIST_PRINT"));
    memo->setPlainText(QStringLiteral("Balcao\n\nHP LaserJet"));
    form->btnListarImpressorasClick();
    form->btnSalvarClick();
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT LIST_PRINT FROM CONFIGNFE")),
              QStringList{"Balcao\n\nHP LaserJet\n<LISTA DE IMPRESSORAS DO WINDOWS>"});
    EXPECT_EQ(lista(), (QStringList{"Balcao", "HP LaserJet", "HP LaserJet", "EPSON TM-T20"}));

    vk::nfe::CreatListPrint(*nfe, QStringLiteral("<LISTA DE IMPRESSORAS DO WINDOWS>"));
    EXPECT_EQ(lista(), (QStringList{"HP LaserJet", "EPSON TM-T20"}));
    EXPECT_TRUE(nfe->ListPrintMontada);
}

TEST_F(ConfigNfe, ThePrinterGridTakesCopiesButNoNewRows)
{
    // The list is built from the memo of the settings row on screen when the window is made.
    form->findChild<QPlainTextEdit*>(QStringLiteral("memLIST_PRINT"))->setPlainText(QStringLiteral("Balcao\n<LISTA DE IMPRESSORAS DO WINDOWS>"));
    TfrmListPrint lista(*nfe);
    lista.show();
    QCoreApplication::processEvents();
    vk::ui::ItemGrid* grade = lista.grdImpressoras;
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(2, 0));
    QTest::keyClick(grade, Qt::Key_Down);
    QTest::keyClick(grade, Qt::Key_Insert);
    EXPECT_EQ(nfe->tblListPrint.RecordCount(), 3);
    // A row appended by code while the list stands is cancelled at once.
    nfe->tblListPrint.Append();
    nfe->tblListPrintAfterInsert();
    EXPECT_EQ(nfe->tblListPrint.RecordCount(), 3);

    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTest::keyClicks(grade, QStringLiteral("2"));
    QTest::keyClick(grade, Qt::Key_Return);
    nfe->tblListPrint.First();
    EXPECT_EQ(nfe->tblListPrint.FieldByName(QStringLiteral("nCopia")).AsInteger(), 2);
}

TEST_F(ConfigNfe, TheCitySearchTakesTheCityUnderItsCursor)
{
    const QString pasta = folder() + QStringLiteral("/programa/");
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("Tabela_Cidades_IBGE.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("43;Rio Grande do Sul;4310207;Ijuí\r\n43;Rio Grande do Sul;4314902;Porto Alegre\r\n"
                           "42;Santa Catarina;4202404;Balneário Piçarras\r\n").toUtf8());
    f.close();
    vk::os::setProgramFolder(pasta);
    form->btnIncluirClick();
    digita("NOM_EMI", QStringLiteral("LOJA"));
    digita("COD_UF_EMI", QStringLiteral("43"));
    digita("MUN_EMI", QStringLiteral("PORTO ALEGRE"));
    form->btnCidadeClick();
    EXPECT_EQ(form->btnCidade->text(), QStringLiteral("Confirmar cidade"));
    form->btnCidadeClick();
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtCOD_MUN_EMI"))->text(), QStringLiteral("4314902"));

    // A name of no city of the state: the first city of the state; a state without cities: none.
    digita("MUN_EMI", QStringLiteral("XYZ"));
    form->btnCidadeClick();
    form->btnCidadeClick();
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtMUN_EMI"))->text(), QStringLiteral("IJUI"));
    digita("COD_UF_EMI", QStringLiteral("53"));
    form->btnCidadeClick();
    form->btnCidadeClick();
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtCOD_MUN_EMI"))->text(), QStringLiteral("0"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtMUN_EMI"))->text(), QString());
    vk::os::setProgramFolder(QString());
    form->btnSalvarClick();
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COD_MUN_EMI, COALESCE(MUN_EMI, '-') FROM CONFIGNFE")), QStringList{"0|"});
}

TEST_F(ConfigNfe, TheDatabaseMenuRunsTheChainAndShowsWhatChanged)
{
    form->btnIncluirClick();
    dialogs.expect(QStringLiteral("Salve ou cancele")).accept();
    form->AlteraoesaseremExecutadas1Click();
    form->btnCancelarClick();
    // Beside the tests lies the 2017 NCM table, not yet loaded into this database.
    dialogs.expect(QStringLiteral("Alteracao NCM 2017")).accept();
    dialogs.expect(QStringLiteral("Atualizações NFE =")).expect(QStringLiteral("NCM 2017.,")).accept();
    form->AlteraoesaseremExecutadas1Click();
    dialogs.expect(QStringLiteral("Atualizações NFE =")).inspect([](QDialog& d) {
        EXPECT_FALSE(vk::ui::dialogText(d).contains(QStringLiteral("NCM 2017")));
    }).accept();
    form->AlteraoesaseremExecutadas1Click();
}

TEST_F(ConfigNfe, PicturesOfTheWindowsPages)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA EXEMPLO LTDA", "CNPJ_EMI", "11.222.333/0001-81", "TIPO_EMI", "J",
                                                      "COD_UF_EMI", "43", "UF_EMI", "RS", "MUN_EMI", "IJUI", "COD_MUN_EMI", "4310207",
                                                      "NRO_COPIAS1", "101", "NRO_COPIAS2", "100", "LIST_PRINT", "Balcao",
                                                      "PATH_COMUNICACAO", "C:\\DriveVKQ\\NFE\\", "COD_REG_TRIB", "1"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->dtmNFERefresh();
    nfe->tblConfigNFE().First();
    form->carregaLinha();
    form->show();
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    for (int i = 0; i < form->pgcPaginas->count(); ++i) {
        form->pgcPaginas->setCurrentIndex(i);
        QCoreApplication::processEvents();
        form->grab().save(pasta + QStringLiteral("/frmConfiNFE_%1.png").arg(i + 1));
    }
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edtNOM_EMI"))->text(), QStringLiteral("LOJA EXEMPLO LTDA"));
    form->hide();
}
