// The TEF kind selector: the kinds a workstation switched on, the preselection and the choice,
// the NFC-e header of the TEF receipts, the printers that print them, and a silent manager
// started from the program the installation names.
#include "TefTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QThread>

using namespace vk::tef;

namespace {

// Adds only a picture helper. The selector, the scripted dialogs and ligaTef come from the
// TefTeste fixture, and a test has to call ligaTef with its kinds before it asks the selector
// anything.
class SeletorTef : public vk::test::TefTeste {
protected:
    // The panel's picture beside the test program (looked at, not asserted).
    void fotografa(QDialog& d, const QString& nome)
    {
        // The result of save is dropped on purpose of the helper's role: a picture that cannot be
        // written does not fail a test.
        d.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tef_") + nome + QStringLiteral(".png"));
    }
};

TEST_F(SeletorTef, TheKindsSwitchedOnDecideTheKindInUseAndThePreselection)
{
    // The second row keeps two answers apart: with Sitef and POS on, the kind in use is Sitef
    // while the button checked beforehand is the POS one. The third lists four kinds but is
    // switched off, so no kind, no count and no checked button may remain.
    const struct {
        QStringList tipos;
        bool habilitado;
        const char* tipo;
        int quantos;
        const char* marcado;
    } casos[] = {
        {{QLatin1String(kMercadoPago)}, true, kMercadoPago, 1, "chkTEF_MP"},
        {{QLatin1String(kSitef), QLatin1String(kPos)}, true, kSitef, 2, "chkTef_Pos"},
        {{QLatin1String(kPaygo), QLatin1String(kSitef), QLatin1String(kMercadoPago), QLatin1String(kPos)}, false, "", 0, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipos.join(' ').toStdString());
        // The 2 must come back in NumViasCupom while TEF is on; switched off, the selector reports
        // 1 whatever was passed.
        ligaTef(c.tipos, 2, c.habilitado);
        EXPECT_EQ(seletor->TipoTEF, QLatin1String(c.tipo));
        EXPECT_EQ(seletor->QtdeTEF, c.quantos);
        EXPECT_EQ(seletor->NumViasCupom, c.habilitado ? 2 : 1);
        EXPECT_EQ(seletor->formSitef() != nullptr, c.quantos > 0);
        EXPECT_EQ(seletor->formTef(), nullptr);
        for (QRadioButton* b : seletor->findChildren<QRadioButton*>()) {
            // findChildren searches the whole tree, so radio buttons of other panels turn up too
            // and only direct children of pnlBandeira count.
            if (b->parent() != seletor->pnlBandeira) continue;
            // The null test on marcado comes first, so the switched-off row expects each button of
            // the panel to be unchecked.
            EXPECT_EQ(b->isChecked(), c.marcado && b->objectName() == QLatin1String(c.marcado)) << b->objectName().toStdString();
        }
        EXPECT_EQ(seletor->ligado(QLatin1String(kSitef)), c.habilitado && c.tipos.contains(QLatin1String(kSitef)));
    }
}

TEST_F(SeletorTef, ClosingTheSelectionTakesTheCheckedKindWhateverClosesIt)
{
    ligaTef({QLatin1String(kSitef), QLatin1String(kPos)});
    // Sitef has to be in use before the dialog opens; otherwise finding POS afterwards would not
    // prove that closing changed it.
    ASSERT_EQ(seletor->TipoTEF, QLatin1String(kSitef));
    seletor->habilitaPainel(QStringLiteral("SELECIONA_BANDEIRA"));
    // No radio button is clicked, only btnOk, so the POS taken at the end is the preselected one.
    // The expectation is registered first because execModal does not return until the dialog
    // closes.
    dialogs.expect(QStringLiteral("TEF - Smart")).inspect([this](QDialog& d) { fotografa(d, QStringLiteral("bandeira")); }).click(QStringLiteral("btnOk"));
    EXPECT_EQ(vk::ui::execModal(*seletor), QDialog::Accepted);
    EXPECT_EQ(seletor->TipoTEF, QLatin1String(kPos));

    // Enter closes it too (as a cancel), still with the checked kind.
    ligaTef({QLatin1String(kSitef), QLatin1String(kPos)});
    // The mode name carries a trailing semicolon here and must lead to the same selection as the
    // name without it.
    seletor->habilitaPainel(QStringLiteral("SELECIONA_BANDEIRA;"));
    dialogs.press(Qt::Key_Return);
    EXPECT_EQ(vk::ui::execModal(*seletor), QDialog::Rejected);
    EXPECT_EQ(seletor->TipoTEF, QLatin1String(kPos));

    seletor->habilitaPainel(QStringLiteral("MERCADO_PAGO"));
    dialogs.expect(QStringLiteral("Número de parcelas")).inspect([this](QDialog& d) { fotografa(d, QStringLiteral("parcelas")); }).reject();
    vk::ui::execModal(*seletor);
    // In this mode habilitaPainel shows the window by itself: there is no execModal, and control
    // returns at once with the panel still up until escondeAguarde hides it.
    seletor->habilitaPainel(QStringLiteral("AGUARDAR_TEF"));
    EXPECT_TRUE(seletor->isVisible());
    EXPECT_EQ(seletor->height(), 250);
    fotografa(*seletor, QStringLiteral("aguarde"));
    seletor->escondeAguarde();
    EXPECT_FALSE(seletor->isVisible());
}

TEST_F(SeletorTef, TheHeaderOfTefReceiptsOnAnNfcePrinterComesFromTheReceiptHeaderFile)
{
    ligaTef({QLatin1String(kSitef)});
    // Without a header file, the model that normally gets a header receives an empty string
    // instead of an error.
    EXPECT_EQ(seletor->Retorna_cabecalho_NFC_e(23), QString());
    QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\DriveVKQ")));
    QFile f(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\Cab_Nfce.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as Latin-1, so the Ç is a single byte; the comparison below succeeds only if the
    // reader decodes it the same way.
    f.write(QStringLiteral("MERCADO BOM PREÇO LTDA\r\nRUA DAS FLORES, 10\r\nCENTRO - CURITIBA PR\r\ncnpj: 12.345.678/0001-95 IE: 9\r\n"
                           "DOCUMENTO AUXILIAR\r\n")
                .toLatin1());
    f.close();
    // Of the five lines, the first and the one with the CNPJ survive, the latter found although
    // written in lower case. Street, city and document title are dropped, and a rule of 48 dashes
    // closes the header.
    EXPECT_EQ(seletor->Retorna_cabecalho_NFC_e(23), QStringLiteral("MERCADO BOM PREÇO LTDA\r\ncnpj: 12.345.678/0001-95 IE: 9\r\n")
                                                        + QString(48, QLatin1Char('-')) + QStringLiteral("\r\n"));
    // The file exists by now, so the empty result depends on the printer model alone.
    EXPECT_EQ(seletor->Retorna_cabecalho_NFC_e(1), QString());

    for (int modelo : {1, 4, 23}) EXPECT_TRUE(seletor->ImpressoraHabilitada_TEF(modelo)) << modelo;
    dialogs.expect(QString::fromUtf8(kMsgImpressoraSemTef)).accept();
    EXPECT_FALSE(seletor->ImpressoraHabilitada_TEF(19));
}

TEST_F(SeletorTef, ASilentManagerIsStartedFromTheProgramTheInstallationNames)
{
    ligaTef({QLatin1String(kMercadoPago)});
    QFile conf(folder() + QStringLiteral("/vorlen.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The arguments go into one value joined by a comma and a space, so the program starts
    // correctly only if the reader splits them again.
    conf.write(("[tef]\nTEF_MP=" + programaGerenciador() + "\nTEF_MP_argumentos="
                + argumentos(QLatin1String(kMercadoPago), QStringLiteral("ATV so_ack\n")).join(QStringLiteral(", ")) + "\n")
                   .toUtf8());
    conf.close();
    dialogs.expect(QString::fromUtf8(kMsgGerenciadorInativo)).accept();
    // The check that starts the manager still shows the inactive message and returns 1; only the
    // later check can return 0.
    EXPECT_EQ(sitef().VerificaGerenciadorPadrao(QLatin1String(kMercadoPago)), 1);

    // The manager was started: it says so in its record, then answers the next check.
    const QString registro = folder() + QStringLiteral("/registro_TEF_MP.txt");
    // A real clock is needed because the manager is a separate process. The file is reopened every
    // 5 ms until its first line has text, for at most 10 seconds.
    QElapsedTimer t;
    t.start();
    QString inicio;
    while (t.elapsed() < 10000 && inicio.isEmpty()) {
        QFile r(registro);
        if (r.open(QIODevice::ReadOnly)) inicio = QString::fromLatin1(r.readLine()).trimmed();
        QThread::msleep(5);
    }
    // An assertion rather than an expectation, since the number taken from this line next would be
    // meaningless without the prefix.
    ASSERT_TRUE(inicio.startsWith(QLatin1String("INICIADO "))) << inicio.toStdString();
    // From a line such as "INICIADO 4321" this keeps 4321 in the fixture's list, because this
    // manager was not launched through iniciaGerenciador.
    iniciados << inicio.section(QLatin1Char(' '), 1).toLongLong();
    EXPECT_EQ(sitef().VerificaGerenciadorPadrao(QLatin1String(kMercadoPago)), 0);
}

} // namespace
