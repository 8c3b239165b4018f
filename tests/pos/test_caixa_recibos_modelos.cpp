// The receipt form's printer models: the receipt-printer markup on a serial port and on a
// Windows printer, the fiscal printer's management report on the simulator, the page with the
// shop's picture, and the debt declaration (text report and markup, a warning on the models that
// have none).
#include "CaixaFixture.h"

#include <base/frmfuncvkq.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <pos/cashdesk/frmRecibos_v2.h>
#include <tests/devices/PortasTeste.h>
#include <tests/devices/SimuladorTeste.h>
#include <tests/support/ReportFiles.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString kExtenso = QStringLiteral("Dezessete Reais, e Cinquenta Centavos");

class ReciboModelosTest : public vk::test::CaixaFixture {
protected:
    void SetUp() override
    {
        CaixaFixture::SetUp();
        if (HasFatalFailure()) return;
        sim = std::make_unique<vk::test::SimuladorTeste>(folder());
        vk::dispositivos::defineEsperaImpressora([](int) {});
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{QStringLiteral("Caixa Laser")});
        front->mensagem = [this](const QString& t) { avisos << t; };
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
        LibFiscal = front.get();
        arquivo = QDir(folder()).filePath(QStringLiteral("recibo.prn"));
        ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")), {{QStringLiteral("COM1"), arquivo}}));
        form = std::make_unique<TfrmRecibos_v2>(contexto());
        form->CodigoCliente = 0;
        form->edtCliente->setText(QStringLiteral("JOAO PEREIRA"));
        form->edtValor->setText(QStringLiteral("17,50"));
        form->edtH1->setText(QStringLiteral("CONSERTO DA BICICLETA"));
        form->edtH2->setText(QStringLiteral("PAGO NO BALCAO"));
    }
    void TearDown() override
    {
        form.reset();
        LibFiscal = nullptr;
        front.reset();
        vk::os::setProgramFolder({});
        vk::dispositivos::defineEsperaImpressora({});
        CaixaFixture::TearDown();
    }
    void modelo(const char* m, const QString& porta = QStringLiteral("COM1"), int vias = 1)
    {
        ajuste(QStringLiteral("edtMod_ReciboCaixa"), QLatin1String(m));
        ajuste(QStringLiteral("edtPrtCrnSpooler"), porta);
        ajuste(QStringLiteral("edtViasRecibo"), QString::number(vias));
    }
    QString impresso() const
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    std::unique_ptr<vk::test::SimuladorTeste> sim;
    std::unique_ptr<TLibFiscal> front;
    std::unique_ptr<TfrmRecibos_v2> form;
    QString arquivo;
    QStringList avisos;
};

TEST_F(ReciboModelosTest, TheMarkupModelPrintsEachCopyOnTheSerialPort)
{
    // COM1 is a serial printer here: the slave of a pseudo-terminal pair.
    vk::test::TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")), {{QStringLiteral("COM1"), terminal.escravo}}));
    modelo("06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )", QStringLiteral("COM1"), 2);
    form->btnImprimirClick();
    const QString p = QString::fromLatin1(terminal.lido());
    EXPECT_EQ(p.count(QStringLiteral("R E C I B O   DE   C A I X A")), 2) << p.toStdString();
    EXPECT_EQ(p.count(QStringLiteral("\x1bm")), 2) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("R$ 17,50"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Recebi(emos) de JOAO PEREIRA"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("a quantia de Dezessete Reais"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("CONSERTO DA BICICLETA")));
    EXPECT_TRUE(p.contains(QStringLiteral("PAGO NO BALCAO")));
    EXPECT_FALSE(p.contains(QStringLiteral("17.5")));
    EXPECT_EQ(form->NumeroVias, 0); // counted down by the copies
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReciboModelosTest, OnAnLptPortTheReceiptIsTheFortyColumnTextSentToThePort)
{
    ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")), {{QStringLiteral("LPT2"), arquivo}}));
    modelo("06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )", QStringLiteral("LPT2"));
    form->btnImprimirClick();
    const QString p = impresso();
    EXPECT_TRUE(p.contains(QStringLiteral("R$ 17,50"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("R E C I B O"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("\x1bm"))) << p.toStdString();
    EXPECT_FALSE(rdp.aberto());
    // No copies set: nothing goes to the port.
    QFile::remove(arquivo);
    modelo("06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )", QStringLiteral("LPT2"), 0);
    form->btnImprimirClick();
    EXPECT_TRUE(impresso().isEmpty());
}

TEST_F(ReciboModelosTest, TheMarkupModelPrintsAPageOnAWindowsPrinterNamedByThePort)
{
    modelo("06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )", QStringLiteral("Laser"));
    const QString pdf = QDir(folder()).filePath(QStringLiteral("recibo_pagina.pdf"));
    front->arquivoImpressao = pdf;
    form->ValorCreditos = vk::Decimal(5);
    form->btnImprimirClick();
    const QString t = vk::test::pdfText(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 17,50"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Valor pago (=): R$ 12,50"))) << t.toStdString();
    EXPECT_TRUE(impresso().isEmpty()); // nothing went to the serial port
    vk::report::pageImage(front->ultimoDocumento(), 0, 2.0).save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_recibo_marcacao.png"));
}

TEST_F(ReciboModelosTest, TheFiscalModelPrintsAManagementReportPerCopy)
{
    sql(QStringLiteral("DELETE FROM CONFIG"));
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C) VALUES (:k, 1, 'COM1', 1)"),
        {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    modelo("07 - Modelo Recibo Caixa  -  ( Impressora Fiscal )", QStringLiteral("COM1"), 2);
    form->btnImprimirClick();
    const QString papel = sim->papel();
    EXPECT_EQ(papel.count(QStringLiteral("R E C I B O   DE   C A I X A")), 2) << papel.toStdString();
    EXPECT_TRUE(papel.contains(QStringLiteral("R$ 17,50"))) << papel.toStdString();
    EXPECT_TRUE(papel.contains(QStringLiteral("Recebi(emos) de JOAO PEREIRA"))) << papel.toStdString();
    EXPECT_EQ(sim->chamadas(QStringLiteral("Bematech_FI_FechaRelatorioGerencial")).size(), 2);
    // Copies 0: the printer is not touched for a report.
    sim->limpaChamadas();
    modelo("07 - Modelo Recibo Caixa  -  ( Impressora Fiscal )", QStringLiteral("COM1"), 0);
    form->btnImprimirClick();
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_RelatorioGerencial")).isEmpty());
}

TEST_F(ReciboModelosTest, ThePictureModelIsAPageWithTheShopsPicture)
{
    const QString figura = QDir(folder()).filePath(QStringLiteral("logo.png"));
    QImage logo(155, 70, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(figura));
    modelo("08 - Modelo A4 - com logo");
    ajuste(QStringLiteral("edtImagemOS1"), figura.left(50));
    ajuste(QStringLiteral("edtImagemOS2"), figura.mid(50));
    preview();
    form->btnImprimirClick();
    const vk::report::Document& d = form->paginaRecibo();
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_DOUBLE_EQ(d.pageSizeMm.height(), 150);
    bool temFigura = false;
    for (const auto& item : d.pages[0].items)
        temFigura = temFigura || std::holds_alternative<vk::report::PictureItem>(item);
    EXPECT_TRUE(temFigura);
    const QString pdf = QDir(folder()).filePath(QStringLiteral("recibo8.pdf"));
    ASSERT_TRUE(vk::report::writePdf(d, pdf));
    const QString t = vk::test::pdfText(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("17,50"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("JOAO PEREIRA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Dezessete Reais"))) << t.toStdString();
    vk::report::pageImage(d, 0, 1.0).save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_recibo_logo.png"));
}

TEST_F(ReciboModelosTest, TheDebtDeclarationOnTextAndMarkupModels)
{
    form->edtH1->setText(QStringLiteral("Referente valor restante de pagamento parcial da "));
    form->edtH2->setText(QStringLiteral("conta: Titulo = 120 / Parcela = 2"));
    modelo("01 - Modelo A4");
    preview();
    form->btnPrintDeclaracaoClick();
    const QString r = relatorio();
    EXPECT_TRUE(r.contains(QStringLiteral("Declaracao de divida"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Declarado para os devidos fins, que reconheco a divida"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("R$ 17,50"))) << r.toStdString();
    EXPECT_TRUE(r.contains(kExtenso)) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("conta: Titulo = 120 / Parcela = 2")));
    // The debtor signs under the line, whatever the receipt's direction.
    const QStringList linhas = r.split(QLatin1Char('\n'));
    const int assinatura = linhas.indexOf(QRegularExpression(QStringLiteral(" {9}-{60}\\s*")));
    ASSERT_GE(assinatura, 0) << r.toStdString();
    EXPECT_TRUE(linhas.value(assinatura + 1).contains(QStringLiteral("JOAO PEREIRA")));

    modelo("06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )");
    form->btnPrintDeclaracaoClick();
    const QString p = impresso();
    EXPECT_TRUE(p.contains(QStringLiteral("Declarado para os devidos fins"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("R$ 17,50"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("JOAO PEREIRA")));
}

TEST_F(ReciboModelosTest, TheDebtDeclarationWarnsOnModelsWithoutOne)
{
    for (const auto& [m, porta] : {std::pair{"02 - Modelo bobina 40 Col", "COM1"}, std::pair{"04 - Modelo Daruma", "COM1"},
                                   std::pair{"07 - Modelo Recibo Caixa  -  ( Impressora Fiscal )", "COM1"},
                                   std::pair{"08 - Modelo A4 - com logo", "COM1"}, std::pair{"", "COM1"},
                                   std::pair{"06 - Modelo Recibo Caixa  -  ( Spooler / Serial / lpt )", "LPT1"}}) {
        modelo(m, QLatin1String(porta));
        dialogs.expect(QString::fromUtf8("Modelo de impressora não configurado")).click(QStringLiteral("Fechar"));
        form->btnPrintDeclaracaoClick();
        EXPECT_FALSE(rdp.aberto()) << m;
    }
    EXPECT_TRUE(impresso().isEmpty());
    EXPECT_TRUE(sim->chamadas().isEmpty());
}

} // namespace
