// Print files sent to a port, the plain text receipt printer and the dot-matrix printers.
#include "PortasTeste.h"

#include <devices/drivers/Drivers.h>
#include <devices/drivers/LibMatricial.h>
#include <devices/drivers/LibNaoFiscal.h>
#include <devices/drivers/frmPrint.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <tests/support/BusinessFixture.h>

#include <base/frmfuncvkq.h>

#include <QRegularExpression>

using namespace vk::dispositivos;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Tests that need to prove absence ask QFile::exists instead.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own front end, with LPT1 mapped to a file in the fixture's folder. Whatever a
// driver prints can then be read back byte for byte through conteudo(saida).
class ImpressorasTexto : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        defineEsperaImpressora([](int) {});
        saida = QDir(folder()).filePath(QStringLiteral("impresso.prn"));
        ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")), {{QStringLiteral("LPT1"), saida}}));
        novoFront();
        // Skips the first character of the volume serial and takes the next five, so "ABCDEFGH"
        // would give "BCDEF". The expected work file names are built from this part.
        serial = SerialDoVolume(QStringLiteral("C:\\")).mid(1, 5);
    }
    void TearDown() override
    {
        // The front end goes first: its message callback writes to mensagens, and it was built on
        // the context of the base fixture. As front is declared before mensagens, leaving it to
        // the destructor would make it outlive the list.
        front.reset();
        vk::os::setProgramFolder({});
        defineEsperaImpressora({});
        BusinessFixture::TearDown();
    }
    // The new front end is constructed before the assignment destroys the old one, so references
    // to drivers of the old one die here. Messages already collected stay in mensagens, and the
    // port mapping is untouched.
    void novoFront()
    {
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        front->mensagem = [this](const QString& t) { mensagens << t; };
        instalaDrivers(*front);
    }
    // Latin-1 maps each byte to one character, so control bytes survive and column counts match
    // byte counts. Text that ends in a line break gives one last empty element, and empty input
    // gives a list with one empty string.
    QStringList linhas(const QByteArray& b) const { return QString::fromLatin1(b).split(QStringLiteral("\r\n")); }

    std::unique_ptr<TLibFiscal> front;
    QString saida, serial;
    QStringList mensagens;
};

// ---- print files ----

TEST_F(ImpressorasTexto, WorkFilesAreNamedByKindAndKeepTheirContents)
{
    TfrmPrint print(contexto());
    const QString nota = vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\NOT") + serial + QStringLiteral(".TXT"));
    QDir().mkpath(QFileInfo(nota).path());
    QFile f(nota);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Old contents are planted so that the check after NomePrint shows that asking for the name
    // neither empties nor rewrites an existing work file.
    f.write("anterior");
    f.close();
    EXPECT_EQ(print.NomePrint(QStringLiteral("nota")), QStringLiteral("C:\\DriveVKQ\\NOT") + serial + QStringLiteral(".TXT"));
    EXPECT_EQ(conteudo(nota), QByteArray("anterior"));
    EXPECT_EQ(print.NomePrint(QStringLiteral("PRN")), QStringLiteral("C:\\DriveVKQ\\PRN") + serial + QStringLiteral(".BAT"));
    EXPECT_EQ(print.NomePrint(QStringLiteral("MERGE")), QStringLiteral("C:\\DriveVKQ\\MRG") + serial + QStringLiteral(".TXT"));
    // This kind yields the bare serial, with no folder, prefix or extension, and must not leave a
    // file of that name in the work folder.
    EXPECT_EQ(print.NomePrint(QStringLiteral("DATABASE")), serial);
    EXPECT_FALSE(QFile::exists(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\") + serial)));

    // A number without a sequence of its own returns the second argument unchanged.
    EXPECT_EQ(TfrmPrint::Compactacao(7, "xy"), QByteArray("xy"));
    EXPECT_EQ(TfrmPrint::Compactacao(1), TfrmPrint::Compactacao(6));
    EXPECT_EQ(TfrmPrint::Compactacao(3), QByteArray("\x0f\x1b\x32"));
}

TEST_F(ImpressorasTexto, APrintJobCopiesTheFileToThePortAndNothingElseRuns)
{
    TfrmPrint print(contexto());
    const QString lote = print.NomePrint(QStringLiteral("PRN"));
    const QString texto = print.NomePrint(QStringLiteral("NOTA"));
    QFile t(vk::os::localPath(texto));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("PEDIDO 12\r\n\x0c");
    t.close();
    ASSERT_TRUE(print.MontaPrnt2(lote, texto, QStringLiteral("LPT1"), QString()));
    // The batch keeps the Windows form of the path, while the test opens the same file through
    // localPath. ExecutaLote has to make that translation itself when it reads the line.
    EXPECT_EQ(conteudo(vk::os::localPath(lote)), "Type " + texto.toLatin1() + " > LPT1\r\n");
    QString erro;
    ASSERT_TRUE(print.ExecutaLote(lote, &erro)) << erro.toStdString();
    EXPECT_EQ(conteudo(saida), QByteArray("PEDIDO 12\r\n\x0c"));

    // Unlike MontaPrnt2, this variant puts a "net use" line before the job. With an empty share,
    // two blanks remain between the port and /Yes.
    ASSERT_TRUE(print.MontaPrnt(lote, texto, QStringLiteral("LPT1"), QString()));
    EXPECT_TRUE(conteudo(vk::os::localPath(lote)).startsWith("net use LPT1  /Yes\r\n"));

    // A job line of any other kind is not run; a port that cannot be reached is reported.
    QFile l(vk::os::localPath(lote));
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    // The "del" line comes first and names the very file that the next line prints. If it were
    // run, the file would be gone, which the existence check below would show. The second line
    // makes the whole batch fail.
    l.write(("del " + vk::os::localPath(texto) + "\r\nType " + texto + " > /nao/existe/porta\r\n").toLatin1());
    l.close();
    EXPECT_FALSE(print.ExecutaLote(lote, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(QFile::exists(vk::os::localPath(texto)));
    // A share names a print queue; one that does not exist is reported, never reached by a shell.
    ASSERT_TRUE(print.MontaPrnt2(lote, texto, QStringLiteral("LPT1"), QStringLiteral("\\\\servidor\\fila_que_nao_existe")));
    EXPECT_FALSE(print.ExecutaLote(lote, &erro));
}

TEST_F(ImpressorasTexto, ThePageWriterCountsPagesBeforeTheFirstItWrites)
{
    TfrmPrint print(contexto());
    ASSERT_TRUE(print.abreRelatorio(print.NomePrint(QStringLiteral("MERGE"))));
    // Pages are still counted from 1, but the first two leave nothing in the file. The third is
    // therefore the first text written, and it carries number 3 rather than 1.
    print.PrimeiraPagina = 3;
    for (int pagina = 1; pagina <= 3; ++pagina) {
        print.Cabecalho(QStringLiteral("VENDAS"), false);
        print.GravaLinha(QStringLiteral("linha da pagina %1").arg(pagina), true);
        // Moves the line counter near the foot by hand, so the footer needs only three filler
        // lines instead of a page full of them.
        print.LinhaPagina = 58;
        print.Rodape(false);
    }
    print.fechaRelatorio();
    const QStringList l = linhas(conteudo(vk::os::localPath(print.NomePrint(QStringLiteral("MERGE")))));
    const QString tudo = l.join('\n');
    EXPECT_FALSE(tudo.contains(QStringLiteral("linha da pagina 1")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("Pagina Numero: 1")));
    // The heading fills indexes 0 to 5, with company and page number at 2. The body line is at 6,
    // the three blank lines at 7 to 9 and the footer rule at 10.
    EXPECT_TRUE(l.at(2).startsWith(QStringLiteral(" Empresa: Loja Teste")));
    EXPECT_TRUE(l.at(2).endsWith(QStringLiteral("  Pagina Numero: 3")));
    EXPECT_EQ(l.at(6), QStringLiteral("linha da pagina 3"));
    // The footer at line 58: three blank lines, then its rule.
    EXPECT_EQ(l.mid(7, 3), QStringList(3, QString(10, QLatin1Char(' '))));
    EXPECT_EQ(l.at(10), QString(79, QLatin1Char('-')));
}

// ---- the plain text printer ----

TEST_F(ImpressorasTexto, ATextReceiptKeepsEveryPartOnAPrintFile)
{
    for (const bool estreito : {true, false}) {
        SCOPED_TRACE(estreito);
        // The setting chooses the line width: 42 columns with SIM and 46 with NAO. Amounts end at
        // the right edge, so the item and change lines have four blanks fewer in the narrow form.
        ajuste(QStringLiteral("chk_compac_mp2500"), estreito ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        ajuste(QStringLiteral("Linha_Eject_CNF"), QString());
        novoFront();
        ASSERT_EQ(front->Fiscal_InitComm(saida, 6), 1);
        ASSERT_EQ(front->Fiscal_SayCabecalho(57, 0, "", ""), 1);
        // Quantity comes as a whole part and thousandths, and the price in thousandths: "1" and
        // "500" are 1,5 and "2500" is 2,500, which gives 3,75. Success is 0 here and in
        // Fiscal_FechaDireto, but 1 in the two calls above.
        ASSERT_EQ(front->Fiscal_SaleItem("7891000100103", "CANETA", "", "1", "500", "2500", "16", "UN", 1, 1), 0);
        // The closing works from the amounts passed, not from the item sold. Of 110 paid, 20 is on
        // the card, which leaves 90,00 in cash, and 110 against a total of 100 gives 10,00 change.
        ASSERT_EQ(front->Fiscal_FechaDireto("110", "100", "Obrigado", "CAIXA", "DINHEIRO", "0", "0", "", "", false, "CARTAO", 20, 0), 0);
        const QStringList l = linhas(conteudo(saida));
        EXPECT_TRUE(l.contains(QStringLiteral("Nro:57"), Qt::CaseSensitive) || l.join('\n').contains(QStringLiteral("Nro:57")));
        EXPECT_TRUE(l.join('\n').contains(QStringLiteral("Loja Teste")));
        const QString item = QStringLiteral("    1,5 x      2,500   T16") + QString(estreito ? 12 : 16, QLatin1Char(' ')) + QStringLiteral("3,75");
        EXPECT_TRUE(l.contains(item)) << l.join('\n').toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("VALOR PAGO:DINHEIRO      ") + QString(12, QLatin1Char(' ')) + QStringLiteral("90,00")));
        EXPECT_TRUE(l.contains(QStringLiteral("     TROCO: ") + QString(estreito ? 25 : 29, QLatin1Char(' ')) + QStringLiteral("10,00")));
        // Seven blank lines (the default) before the cut.
        const int corte = int(l.indexOf(QStringLiteral("\x1bm")));
        ASSERT_GE(corte, 7);
        EXPECT_EQ(l.mid(corte - 7, 7), QStringList(7, QString(40, QLatin1Char(' '))));
        // The line before the seven must hold something else, which proves exactly seven blank
        // lines and not merely at least seven.
        EXPECT_NE(l.at(corte - 8), QString(40, QLatin1Char(' ')));
    }
}

TEST_F(ImpressorasTexto, AHiddenHeaderAndALinkedReceiptAfterSale57)
{
    ajuste(QStringLiteral("chkOcultarcab"), QStringLiteral("SIM"));
    ASSERT_EQ(front->Fiscal_InitComm(saida, 6), 1);
    // A header asked for with number 0 draws its number from this sequence. Set to 56, it gives
    // the receipt 57, and the linked receipt later takes 58.
    sql(QStringLiteral("ALTER SEQUENCE GERA_CODIGO_CUPOM_NF RESTART WITH 56"));
    ASSERT_EQ(front->Fiscal_SayCabecalho(0, 0, "", ""), 1);
    QString numero;
    front->Fiscal_StatusECF(1, numero);
    EXPECT_EQ(numero, QStringLiteral("57"));
    const QStringList cabecalho = linhas(conteudo(saida));
    // With the company lines hidden, the number stands directly between two rules at the top of
    // the receipt.
    EXPECT_EQ(cabecalho.at(0), QString(46, QLatin1Char('-')));
    EXPECT_TRUE(cabecalho.at(1).trimmed().endsWith(QStringLiteral("Nro:57")));
    EXPECT_EQ(cabecalho.at(2), QString(46, QLatin1Char('-')));
    ASSERT_EQ(front->Fiscal_FechaDireto("80", "80", "", "CAIXA", "VENDA A PRAZO", "0", "0"), 0);
    const QString venda = QString::fromLatin1(conteudo(saida));
    EXPECT_TRUE(venda.contains(QStringLiteral("VENDA A PRAZO:") + QString(27, QLatin1Char(' ')) + QStringLiteral("80,00")));
    EXPECT_FALSE(venda.contains(QStringLiteral("VALOR PAGO:")));

    ASSERT_EQ(front->Fiscal_CupomVinculado(QStringLiteral("CARTAO"), QStringLiteral("1234.5"), QStringLiteral("57"),
                                           QStringLiteral("VIA DO CLIENTE")),
              0);
    const QString vinculado = QString::fromLatin1(conteudo(saida));
    EXPECT_TRUE(vinculado.contains(QStringLiteral("Nro: 58")));
    // Label, blanks and value fill the 46 columns: 28 + 16 + 2 for the number here, and 28 + 10 +
    // 8 for the amount below.
    EXPECT_TRUE(vinculado.contains(QStringLiteral("COO do Documento Vinculado :") + QString(16, QLatin1Char(' ')) + QStringLiteral("57")));
    EXPECT_TRUE(vinculado.contains(QStringLiteral("Valor da compra            :") + QString(10, QLatin1Char(' ')) + QStringLiteral("1.234,50")));
    EXPECT_FALSE(vinculado.contains(QStringLiteral("VENDA A PRAZO"))); // a receipt of its own
}

TEST_F(ImpressorasTexto, AnOutputThatFailsGivesAFailureAndAMessage)
{
    // This Linux device opens normally but refuses every write for lack of space, so the failure
    // must be noticed when writing. The next case fails earlier, because the folder does not
    // exist.
    EXPECT_EQ(front->Fiscal_InitComm(QStringLiteral("/dev/full"), 6), 0);
    EXPECT_FALSE(mensagens.isEmpty());
    EXPECT_EQ(front->Fiscal_InitComm(QDir(folder()).filePath(QStringLiteral("sem/pasta/cupom.prn")), 6), 0);
    // After a failed start the later calls must fail too, each by its own convention: 0 from the
    // header, anything but 0 from the item and the closing.
    EXPECT_EQ(front->Fiscal_SayCabecalho(1, 0, "", ""), 0);
    EXPECT_NE(front->Fiscal_SaleItem("1", "X", "", "1", "0", "100", "17", "UN", 1, 1), 0);
    EXPECT_NE(front->Fiscal_FechaDireto("1", "1", "", "op", "DINHEIRO", "0", "0"), 0);
}

// ---- the dot-matrix printers ----

TEST_F(ImpressorasTexto, ThirtyItemsContinueOnASecondPageAfterThe27th)
{
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("com1"), 12), 1) << mensagens.join('\n').toStdString();
    // The cast is unchecked and holds only because the driver kept under Matricial is a
    // TLibMatricial. The reference is valid until the front end is replaced.
    auto& m = *static_cast<TLibMatricial*>(front->driver(FormaDriver::Matricial));
    EXPECT_TRUE(conteudo(vk::os::localPath(m.ArquivoLote)).endsWith("Type " + m.ArquivoTexto.toLatin1() + " >LPT1\r\n"));
    ASSERT_NE(front->Fiscal_SayCabecalho(12, 0, "", ""), 0);
    // Item i is sold with quantity i at 1,000, so the total is 1 + 2 + ... + 30 = 465. Paying 500
    // then leaves the 35,00 change checked at the end.
    for (int i = 1; i <= 30; ++i)
        front->Fiscal_SaleItem(QString::number(i), QStringLiteral("PRODUTO %1").arg(i), "", QStringLiteral("%1").arg(i), "0",
                               "1000", "17", "UN", 1, i);
    front->Fiscal_CancelaItem(QStringLiteral("099"), QString()); // never sold: nothing changes
    ASSERT_EQ(front->Fiscal_FechaDireto("500", "465", "", "CAIXA", "DINHEIRO", "0", "0"), 0);
    const QStringList l = linhas(conteudo(saida));
    const int item27 = int(l.indexOf(QRegularExpression(QStringLiteral("^27 .*PRODUTO 27 .*"))));
    const int item28 = int(l.indexOf(QRegularExpression(QStringLiteral("^28 .*PRODUTO 28 .*"))));
    ASSERT_GT(item27, 0);
    ASSERT_GT(item28, item27);
    // Six lines holding a single blank separate the last item of the first page from the heading
    // repeated on the second.
    EXPECT_EQ(l.mid(item27 + 1, 6), QStringList(6, QStringLiteral(" ")));
    const QString continuacao = l.mid(item27, item28 - item27).join('\n');
    EXPECT_TRUE(continuacao.contains(QStringLiteral("Nro: 12")));
    EXPECT_TRUE(continuacao.contains(QString(80, QLatin1Char('-'))));
    // Thirty matching lines show that the page break neither drops an item nor prints one twice.
    EXPECT_EQ(l.filter(QStringLiteral("PRODUTO ")).size(), 30);
    EXPECT_TRUE(l.join('\n').contains(QStringLiteral("TROCO: 35,00")));
}

TEST_F(ImpressorasTexto, ACreditSaleOnTheDotMatrixPrinterAndItsFooterLines)
{
    struct Caso {
        const char* conf;
        bool assinatura;
    };
    for (const Caso c : {Caso{"NAO", true}, Caso{"SIM", false}}) {
        SCOPED_TRACE(c.conf);
        ajuste(QStringLiteral("chkConf_L_CF"), QString::fromLatin1(c.conf));
        // Each case gets a fresh front end, so neither the setting nor the sale lines of the first
        // case carry over to the second.
        novoFront();
        ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("LPT1"), 12), 1);
        ASSERT_NE(front->Fiscal_SayCabecalho(7, 0, "", ""), 0);
        front->Fiscal_SaleItem("1", "PRODUTO 1", "", "1", "0", "1000", "17", "UN", 1, 1);
        front->Fiscal_SaleItem("2", "PRODUTO 2", "", "1", "0", "1000", "17", "UN", 1, 2);
        // The item is cancelled before the closing, and its name must be absent from the output
        // altogether, not printed and then marked as cancelled.
        front->Fiscal_CancelaItem(QStringLiteral("001"), QString());
        // The message is split at its line breaks. With SIM the "Cliente:" line lands in
        // LinhaCliente and the "CPF:" line in LinhaDocumento, while the tax line between them goes
        // to neither.
        ASSERT_EQ(front->Fiscal_FechaDireto("1", "1", "Cliente: ANA\r\nVlr.aprox.trib R$ 0,30\r\nCPF: 123", "CAIXA",
                                            "VENDA A PRAZO", "0", "0"),
                  0);
        const QString t = QString::fromLatin1(conteudo(saida));
        EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO 1")));
        EXPECT_TRUE(t.contains(QStringLiteral("PRODUTO 2")));
        EXPECT_EQ(t.contains(QStringLiteral("RECONHECO A DIVIDA NO VALOR ACIMA CITADO")), c.assinatura);
        auto& m = *static_cast<TLibMatricial*>(front->driver(FormaDriver::Matricial));
        if (!c.assinatura) {
            EXPECT_EQ(m.LinhaCliente, QStringLiteral("Cliente: ANA"));
            EXPECT_EQ(m.LinhaDocumento, QStringLiteral("CPF: 123"));
        }
    }
}

TEST_F(ImpressorasTexto, Model13PrintsTwoCopiesAndModel16PrintsNothing)
{
    vk::test::TerminalImpressora lpt2;
    ASSERT_TRUE(lpt2.ok());
    // Maps both ports, as SetUp gave only LPT1. Here com2 leads to LPT2, so the file behind LPT1
    // stays uncreated, which the last check of this test depends on.
    ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")),
                                       {{QStringLiteral("LPT1"), saida}, {QStringLiteral("LPT2"), lpt2.escravo}}));
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("com2"), 13), 1);
    auto& m = *static_cast<TLibMatricial*>(front->driver(FormaDriver::Matricial));
    EXPECT_TRUE(conteudo(vk::os::localPath(m.ArquivoLote)).contains(" >LPT2\r\n"));
    ASSERT_NE(front->Fiscal_SayCabecalho(9, 0, "", ""), 0);
    front->Fiscal_SaleItem("1", "PRODUTO 1", "", "2", "0", "1500", "17", "UN", 1, 1);
    ASSERT_EQ(front->Fiscal_FechaDireto("3", "3", "", "CAIXA", "DINHEIRO", "0", "0"), 0);
    // The output is taken once into a local, since all the checks below must look at the same
    // bytes.
    const QByteArray lido = lpt2.lido();
    EXPECT_EQ(lido.count("PRODUTO 1"), 2);
    EXPECT_EQ(lido.count("TOTAL: 3,00"), 2);
    EXPECT_EQ(lido.indexOf("PRODUTO 1", lido.indexOf("TOTAL: 3,00")) > 0, true); // the second copy after the first

    novoFront();
    // Model 16 answers every call with its success value and yet leaves no output file, so a
    // caller cannot tell from the results that nothing was printed.
    ASSERT_EQ(front->Fiscal_InitComm(QStringLiteral("LPT1"), 16), 1);
    EXPECT_EQ(front->Fiscal_SayCabecalho(0, 0, "", ""), 1);
    EXPECT_EQ(front->Fiscal_SaleItem("1", "PRODUTO 1", "", "2", "0", "1500", "17", "UN", 1, 1), 0);
    EXPECT_EQ(front->Fiscal_FechaDireto("3", "3", "", "CAIXA", "DINHEIRO", "0", "0"), 0);
    EXPECT_FALSE(QFile::exists(saida));
}

} // namespace
