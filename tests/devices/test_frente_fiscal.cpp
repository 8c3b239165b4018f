// The printer front end: the model table, the shaping of items and closings per model, the
// customer block and the page printer's management report.
#include "ImpressoraGravadora.h"

#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/report/PageRenderer.h>
#include <tests/support/BusinessFixture.h>
#include <tests/support/ReportFiles.h>

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QCoreApplication>
#include <QDir>

using namespace vk::dispositivos;

namespace {

// Tests the front end without any printer behind it: recording drivers take the place of the real
// ones and write each call they receive into registro, so a test can compare exactly what a
// model's driver was handed.
class FrenteFiscal : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, because the front end is built on the
        // context it supplies.
        BusinessFixture::SetUp();
        // Waits between printer commands are noted in milliseconds and not slept. The handler is
        // global and holds this fixture's address, so TearDown has to take it out again.
        defineEsperaImpressora([this](int ms) { esperas << ms; });
        // The two names are the installed printers as this front end knows them; the spooler test
        // looks for its printer among them.
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{QStringLiteral("Bematech MP-4200 TH"),
                                                                     QStringLiteral("Caixa Laser")});
        front->mensagem = [this](const QString& t) { mensagens << t; };
        // The recorders have to be in place before the first Fiscal_InitComm, since that is when
        // the forms are created.
        vk::test::instalaGravadoras(*front, registro, criados);
    }
    void TearDown() override
    {
        // Released by hand before the base goes down. The front end also reports into the lists
        // below, which are declared after it and would otherwise be destroyed before it.
        front.reset();
        defineEsperaImpressora({});
        BusinessFixture::TearDown();
    }
    // Finds the latest record of an operation, whichever driver received it, by searching from the
    // end. The result has Class.Operation at position 0 and the arguments from 1 on; it is empty
    // when the operation was never recorded, so at() and first() need a recorded call.
    QStringList ultimo(const QString& operacao) const
    {
        for (auto it = registro.crbegin(); it != registro.crend(); ++it)
            if (it->section(QLatin1Char('|'), 0, 0).endsWith(QLatin1Char('.') + operacao)) return it->split(QLatin1Char('|'));
        return {};
    }

    std::unique_ptr<TLibFiscal> front;
    // One string for each call, with the operation and its arguments separated by bars.
    QStringList registro;
    // How many times each form class was created, by class name.
    std::map<QString, int> criados;
    QList<int> esperas;
    QStringList mensagens;
};

TEST_F(FrenteFiscal, EachModelCreatesItsDriversOnceAndSetsTheStateInForce)
{
    // One row of the model table: the code and port asked for, then the state the front end must
    // be in, the forms it must have created and the answer of Fiscal_InitComm.
    struct Caso {
        int codigo;
        const char* porta;
        int modelo, corrente;
        bool fiscal;
        const char* marca;
        QStringList formas;
        int resposta;
    };
    // Code 2 needs a second form when its port is a serial one. Code 13 keeps its own number but
    // runs as model 12. Codes 231 to 235 all become model 23 and differ by MarcaNFCe. Codes 5 and
    // 99 create no form and answer 0, yet still count as fiscal.
    const Caso casos[] = {
        {1, "COM1", 1, 1, true, "", {"TLibmp40fi300"}, 1},
        {2, "LPT1", 2, 2, false, "", {"TLibNaoFiscal"}, 1},
        {2, "com3", 2, 2, false, "BEMATECH", {"TLibNaoFiscal", "TLibmp40fi300"}, 1},
        {3, "COM1", 3, 3, true, "", {"TLibMp20Fi212"}, 1},
        {4, "COM1", 4, 4, true, "", {"TLibDaruma121"}, 1},
        {5, "COM1", 5, 5, true, "", {}, 0},
        {6, "LPT1", 6, 6, false, "", {"TLibNaoFiscal"}, 1},
        {12, "LPT1", 12, 12, false, "", {"TLibMatricial"}, 1},
        {13, "LPT1", 13, 12, false, "", {"TLibMatricial"}, 1},
        {15, "COM1", 15, 15, true, "", {"TLibMp2100"}, 1},
        {16, "LPT1", 16, 16, false, "", {"TLibMatricialEscala"}, 1},
        {19, "COM1", 19, 19, false, "", {"TLibNaoFiscalDR700"}, 1},
        {21, "LPT1", 21, 21, false, "", {"TLibMatricialEscala"}, 1},
        {231, "COM2", 23, 23, true, "DARUMA", {"TLibDaruma121", "TLibNaoFiscalDR700", "TLibNaoFiscal"}, 1},
        {233, "COM2", 23, 23, true, "EPSON", {"TLibDaruma100", "TLibNaoFiscalDR700", "TLibNaoFiscal"}, 1},
        {234, "", 23, 23, true, "A4", {"TLibNaoFiscalDR700", "TLibNaoFiscal"}, 1},
        {235, "Laser", 23, 23, true, "SPOOLER", {"TLibNaoFiscalDR700", "TLibNaoFiscal"}, 1},
        {99, "COM1", 99, 99, true, "", {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Each row gets a new front end and its own counter, so forms made for an earlier model
        // cannot be mistaken for this one's.
        TLibFiscal novo(contexto(), {});
        std::map<QString, int> feitos;
        vk::test::instalaGravadoras(novo, registro, feitos);
        EXPECT_EQ(novo.Fiscal_InitComm(QString::fromLatin1(c.porta), c.codigo), c.resposta);
        EXPECT_EQ(novo.Modelo, c.modelo);
        EXPECT_EQ(novo.ModeloCorrente, c.corrente);
        EXPECT_EQ(novo.EmiteFiscal, c.fiscal);
        EXPECT_EQ(novo.MarcaNFCe, QLatin1String(c.marca));
        EXPECT_EQ(novo.Variante13, c.codigo == 13);
        QStringList feitas;
        for (const auto& [nome, n] : feitos) {
            feitas << nome;
            // A form listed here must have been created once, even where several steps of the same
            // model use it.
            EXPECT_EQ(n, 1) << nome.toStdString();
        }
        // The names created come out of a map and so are already in alphabetical order; the
        // expected list is written in any order and has to be sorted to match.
        QStringList esperadas = c.formas;
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(feitas, esperadas);
    }
}

TEST_F(FrenteFiscal, ModelZeroTakesTheWorkstationRowAndAFormIsMadeOnce)
{
    // The workstation is recognised by the serial number of its drive C, and its row says 232.
    // Code 0 must therefore end as model 23 with the Bematech brand.
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F) VALUES (:k, 232)"), {{"k", SerialDoVolume(QStringLiteral("C:\\"))}});
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("COM1"), 0), 1);
    EXPECT_EQ(front->Modelo, 23);
    EXPECT_EQ(front->MarcaNFCe, QStringLiteral("BEMATECH"));
    EXPECT_EQ(front->PortaNFCe, QStringLiteral("COM1"));
    EXPECT_TRUE(front->EmiteFiscal);
    // The same form serves two roles, told apart by the last argument: NFCE with the real port for
    // the receipt printer, ECF for the fiscal printer of model 1.
    EXPECT_EQ(ultimo(QStringLiteral("InitComm")), QStringList({"TLibmp40fi300.InitComm", "COM1", "NFCE"}));
    front->Fiscal_InitComm(QStringLiteral("COM1"), 1);
    // Changing from 232 to model 1 must reuse the existing form and not create another.
    EXPECT_EQ(criados[QStringLiteral("TLibmp40fi300")], 1);
    EXPECT_EQ(ultimo(QStringLiteral("InitComm")), QStringList({"TLibmp40fi300.InitComm", "Porta", "ECF"}));
}

TEST_F(FrenteFiscal, Model13IsRoutedAsTheDotMatrixPrinterWithItsVariant)
{
    front->Fiscal_InitComm(QStringLiteral("LPT1"), 13);
    EXPECT_EQ(front->Modelo, 13);
    // The driver needs the variant flag too, because model 13 shares its form with model 12.
    EXPECT_TRUE(front->driver(FormaDriver::Matricial)->Variante13);
    front->Fiscal_SaleItem("7", "PARAFUSO", "", "2", "0", "1500", "17", "UN", 1, 1);
    EXPECT_EQ(ultimo(QStringLiteral("SaleItem")).first(), QStringLiteral("TLibMatricial.SaleItem"));
}

TEST_F(FrenteFiscal, AnItemIsShapedForEachModel)
{
    // The last field is the wait in milliseconds expected around the sale, with 0 for none.
    struct Caso {
        int modelo;
        const char* decimais;
        QStringList recebe; // code, description, complement, quantity, price, rate, unit, flag, item, discount
        int espera;
    };
    // Longer than the 27, 29 and 38 characters the models allow, so each cut is visible.
    const QString d40 = QStringLiteral("PARAFUSO SEXTAVADO ZINCADO 1/4 X 2 POLEG"); // 40 characters
    // The same sale goes to every row. The quantity 2,5 becomes 0002,500 or 0002.500 or 00002500
    // by model, and models 1 and 19 drop the decimals when they are zero. The price is filled to
    // eight places with spaces or zeros, or to eleven with zeros. Models 1, 3, 4 and 15 receive
    // rate 17 as II, the others receive it unchanged.
    const Caso casos[] = {
        {1, "500", {"789", d40.left(29), "LOTE 7", "0002,500", "    2500", "II", "KG", "1", "0", "0"}, 250},
        {1, "000", {"789", d40.left(29), "LOTE 7", "0002", "    2500", "II", "KG", "1", "0", "0"}, 250},
        {2, "500", {"789", d40.left(29), "LOTE 7", "0002.500", "    2500", "17", "KG", "1", "0", ""}, 0},
        {6, "000", {"789", d40.left(29), "LOTE 7", "00002", "    2500", "17", "KG", "1", "0", ""}, 0},
        {3, "500", {"789          ", d40.left(29), "", "00002500", "00002500", "II", "KG", "1", "0", ""}, 250},
        {4, "500", {"789          ", d40.left(27), "LOTE 7", "00002500", "00002500", "II", "KG", "1", "0", ""}, 250},
        {12, "500", {"789          ", d40.left(38), "LOTE 7", "0002", "00000002500", "17", "KG", "1", "9", ""}, 250},
        {15, "500", {"789", d40.left(29), "", "0002,500", "    2500", "II", "KG", "1", "0", ""}, 250},
        {16, "500", {"789          ", d40.left(38), "", "00002500", "00000002500", "17", "KG", "1", "0", ""}, 250},
        {19, "500", {"789          ", d40.left(38), "LOTE 7", "0002.500", "00000002500", "17", "KG", "1", "0", ""}, 250},
        {19, "000", {"789          ", d40.left(38), "LOTE 7", "0002", "00000002500", "17", "KG", "1", "0", ""}, 250},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        front->Fiscal_InitComm(QStringLiteral("LPT1"), c.modelo);
        // Waits made while the model was being initialised are dropped, so what remains belongs to
        // the sale.
        esperas.clear();
        EXPECT_EQ(front->Fiscal_SaleItem("789", d40, "LOTE 7", "0002", QString::fromLatin1(c.decimais), "2500", "17", "KG", 1, 9), 0);
        // Position 0 is the operation's name and is skipped; the rest must match argument by
        // argument.
        EXPECT_EQ(ultimo(QStringLiteral("SaleItem")).mid(1), c.recebe);
        // A row without a wait expects an empty list: a recorded wait of 0 ms would fail.
        EXPECT_EQ(esperas, c.espera ? QList<int>{c.espera} : QList<int>{});
    }
    // Shop rate codes become the fiscal printers' own.
    front->Fiscal_InitComm(QStringLiteral("COM1"), 1);
    // Codes 16 and 18 are translated for the fiscal printer, and a code outside the table, such as
    // T03, passes through as it is.
    for (const auto& [codigo, mapeado] : {std::pair{"16", "FF"}, {"18", "NN"}, {"T03", "T03"}}) {
        front->Fiscal_SaleItem("1", "X", "", "1", "0", "100", QString::fromLatin1(codigo), "UN", 1, 1);
        // Position 6 is the rate, after the operation, code, description, complement, quantity and
        // price.
        EXPECT_EQ(ultimo(QStringLiteral("SaleItem")).at(6), QLatin1String(mapeado));
    }
}

TEST_F(FrenteFiscal, AClosingIsShapedForEachModel)
{
    // Carries the customer's document and name inside the text, so the model that wants them as
    // separate arguments has something to take out.
    const QString mensagem = QStringLiteral("CNPJ/CPF: 123.456.789-09\r\nCLIENTE: ANA");
    // One model and the arguments its driver must receive for the same closing.
    struct Caso {
        int modelo;
        QStringList recebe; // paid, total, message, operator, form, surcharge, discount, name, document, address, flag, 2nd form, 2nd amount, credit
    };
    // Model 1 receives the customer's name and document and the flag. Models 1 and 3 get an empty
    // total. The second form and its amount reach models 2, 12 and 19, and the credit reaches 2
    // and 19.
    const Caso casos[] = {
        {1, {"50", "", mensagem, "OPERADOR", "DINHEIRO", "0", "2", " ANA", "123.456.789-09", "", "1", "", "0", "0"}},
        {2, {"50", "48", mensagem, "OPERADOR", "DINHEIRO", "0", "2", "", "", "", "0", "CARTAO", "10", "3"}},
        {3, {"50", "", mensagem, "OPERADOR", "DINHEIRO", "0", "2", "", "", "", "0", "", "0", "0"}},
        {12, {"50", "48", mensagem, "OPERADOR", "DINHEIRO", "0", "2", "", "", "", "0", "CARTAO", "10", "0"}},
        {16, {"50", "48", mensagem, "OPERADOR", "DINHEIRO", "0", "2", "", "", "", "0", "", "0", "0"}},
        {19, {"50", "48", mensagem, "OPERADOR", "DINHEIRO", "0", "2", "", "", "", "0", "CARTAO", "10", "3"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        front->Fiscal_InitComm(QStringLiteral("LPT1"), c.modelo);
        // The operator's name is longer than eight letters on purpose: each row expects it cut to
        // OPERADOR.
        EXPECT_EQ(front->Fiscal_FechaDireto("50", "48", mensagem, "OPERADOR DE CAIXA", "DINHEIRO", "0", "2", "", "", true,
                                            "CARTAO", 10, 3),
                  0);
        EXPECT_EQ(ultimo(QStringLiteral("FechaDireto")).mid(1), c.recebe);
    }
}

TEST_F(FrenteFiscal, ModelsWithoutAPrinterAnswerTheirFixedValues)
{
    // Model 5 has no driver, so each call must give its failure value: 0 for the header, 1 for the
    // sale and the closing.
    front->Fiscal_InitComm(QStringLiteral("COM1"), 5);
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, "", ""), 0);
    EXPECT_EQ(front->Fiscal_SaleItem("1", "X", "", "1", "0", "100", "17", "UN", 1, 1), 1);
    EXPECT_EQ(front->Fiscal_FechaDireto("1", "1", "", "op", "DINHEIRO", "0", "0"), 1);
    QString saida = QStringLiteral("x");
    // The output is overwritten for all six kinds, so the initial x never survives.
    for (int tipo = 1; tipo <= 6; ++tipo) {
        front->Fiscal_StatusECF(tipo, saida);
        EXPECT_EQ(saida, QStringLiteral("0"));
    }
    // Model 231 is the opposite case: the header, sale and closing answer success without a
    // printer being touched. The record is emptied after the initialisation, so any call to a
    // driver would show.
    front->Fiscal_InitComm(QStringLiteral("COM2"), 231);
    registro.clear();
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, "", ""), 1);
    EXPECT_EQ(front->Fiscal_SaleItem("1", "X", "", "1", "0", "100", "17", "UN", 1, 1), 0);
    EXPECT_EQ(front->Fiscal_FechaDireto("1", "1", "", "op", "DINHEIRO", "0", "0"), 0);
    EXPECT_TRUE(registro.isEmpty()) << registro.join('\n').toStdString();
    front->Fiscal_StatusECF(1, saida);
    EXPECT_EQ(saida, QStringLiteral("TLibNaoFiscal1")); // the NFC-e status comes from the text printer driver
}

TEST_F(FrenteFiscal, AModelWhoseDriverIsMissingNeverReportsAPrint)
{
    // No recorders are installed on this front end, so model 1 finds no driver to create. Each
    // operation must then give its failure value, which is 0 for the first two calls and 1 for the
    // others; a wrong success here would let a sale go on without a receipt.
    TLibFiscal semDrivers(contexto(), {});
    EXPECT_EQ(semDrivers.Fiscal_InitComm(QStringLiteral("COM1"), 1), 0);
    EXPECT_EQ(semDrivers.Fiscal_SayCabecalho(0, 0, "", ""), 0);
    EXPECT_EQ(semDrivers.Fiscal_SaleItem("1", "X", "", "1", "0", "100", "17", "UN", 1, 1), 1);
    EXPECT_EQ(semDrivers.Fiscal_FechaDireto("1", "1", "", "op", "DINHEIRO", "0", "0"), 1);
    EXPECT_EQ(semDrivers.Fiscal_CancelaItem(QStringLiteral("001"), QStringLiteral("X")), 1);
    EXPECT_EQ(semDrivers.Fiscal_RelatorioECF(QStringLiteral("CAIXA"), QStringLiteral("1")), 1);
}

TEST_F(FrenteFiscal, CancellingAReceiptPassesTheOperatorsFirstEightLettersAndTheKind)
{
    front->Fiscal_InitComm(QStringLiteral("COM1"), 1);
    // Cancelling travels as a report call: the kind is 4 for an open coupon and 3 for a closed
    // one. The operator is cut to eight characters with the space counted, which gives MARIA AP.
    front->Fiscal_CancelaCupom(QStringLiteral("MARIA APARECIDA!"), QStringLiteral("ABERTO"));
    EXPECT_EQ(ultimo(QStringLiteral("RelatorioECF")), QStringList({"TLibmp40fi300.RelatorioECF", "MARIA AP", "4"}));
    front->Fiscal_CancelaCupom(QStringLiteral("MARIA APARECIDA!"), QStringLiteral("FECHADO"));
    EXPECT_EQ(ultimo(QStringLiteral("RelatorioECF")).at(2), QStringLiteral("3"));
}

TEST_F(FrenteFiscal, TheCustomerBlockIsReadFromTheClosingMessage)
{
    // The document loses the space after its label, while name and address keep it. A line without
    // a label continues the address and is joined with nothing between, hence 10CENTRO.
    front->Fiscal_DadosCliente(QStringLiteral("CNPJ/CPF: 123.456.789-09\r\nCLIENTE: JOSE DA SILVA\r\nENDEREC: RUA A, 10\r\nCENTRO"));
    EXPECT_EQ(front->ClienteDocumento, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(front->ClienteNome, QStringLiteral(" JOSE DA SILVA"));
    EXPECT_EQ(front->ClienteEndereco, QStringLiteral(" RUA A, 10CENTRO"));
    // The label is found in small letters too, and fourteen bare digits get the CNPJ punctuation:
    // 12345678000190 becomes 12.345.678/0001-90.
    front->Fiscal_DadosCliente(QStringLiteral("cnpj/cpf: 12345678000190"));
    EXPECT_EQ(front->ClienteDocumento, QStringLiteral("12.345.678/0001-90"));
    // Without a document line the block is not read at all, so even the name given is ignored. The
    // values of the call before must be cleared, or they would be printed for the wrong customer.
    front->Fiscal_DadosCliente(QStringLiteral("CLIENTE: JOSE"));
    EXPECT_TRUE(front->ClienteNome.isEmpty());
    EXPECT_TRUE(front->ClienteDocumento.isEmpty());
}

TEST_F(FrenteFiscal, TheReceiptNumberIsAdjustedForTheDarumaPrinter)
{
    // Model 1 hands the number on as it is. Model 4 counts one further and drops the leading
    // zeros, so 000123 becomes 124. Model 2 gives an empty number.
    const std::pair<int, const char*> casos[] = {{1, "000123"}, {4, "124"}, {2, ""}};
    for (const auto& [modelo, esperado] : casos) {
        front->Fiscal_InitComm(QStringLiteral("LPT1"), modelo);
        QString saida;
        front->Fiscal_AjustaNumeroCupom(QStringLiteral("000123"), saida);
        EXPECT_EQ(saida, QLatin1String(esperado)) << modelo;
    }
}

TEST_F(FrenteFiscal, ASpoolerManagementReportPrintsEveryLineOnThePagePrinter)
{
    // Sending the page printer's output to a PDF lets the test read back the text that would have
    // gone to paper.
    const QString pdf = QDir(folder()).filePath(QStringLiteral("gerencial.pdf"));
    front->arquivoImpressao = pdf;
    // The working folder is created beforehand, at the place where this system keeps the Windows
    // path.
    QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\TMP")));
    // The printer is found from part of its name and in any case: laser stands for Caixa Laser.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("laser"), 235), 1);
    EXPECT_EQ(front->Fiscal_AbreRelatorioGerencial(), 0);
    // The document stays open between the opening and the closing call, and the text is added in
    // between. The PDF is read after the close, when the document is finished.
    EXPECT_TRUE(front->PaginaAberta());
    EXPECT_EQ(front->Fiscal_RelatorioGerencial(QStringLiteral("SUPRIMENTO DE CAIXA\r\nVALOR: 150,00"), 0), 0);
    EXPECT_EQ(front->Fiscal_FechaRelatorioGerencial(), 0);
    EXPECT_FALSE(front->PaginaAberta());
    const QString texto = vk::test::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("SUPRIMENTO DE CAIXA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("VALOR: 150,00"))) << texto.toStdString();
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
    QDir().mkpath(png);
    // The picture is kept beside the test program for looking at; no expectation depends on it.
    vk::report::pageImage(front->ultimoDocumento(), 0, 2.0).save(png + QStringLiteral("/relatorio_spooler.png"));

    // A printer name that is not in the list begins no document.
    front->Fiscal_InitComm(QStringLiteral("inexistente"), 235);
    // Failure is 1 here, and no page may be left open for a later report to write on.
    EXPECT_EQ(front->Fiscal_AbreRelatorioGerencial(), 1);
    EXPECT_FALSE(front->PaginaAberta());
}

} // namespace
