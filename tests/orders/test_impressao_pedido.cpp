// The printouts of a stored package: the receipt layout as markup and as the bytes a serial
// printer met on a pseudo-terminal receives (copies), the pre-sale ticket with the number's bar
// code, the text layout of 16 items as two pages on the port's device, and the mail sender's
// jobs of the graphic layout.
#include <tests/devices/ImpressoraGravadora.h>
#include <tests/devices/PortasTeste.h>
#include <tests/support/BusinessFixture.h>

#include <base/frmfuncvkq.h>
#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <sales/orders/ImpressorPacote.h>

#include <QRegularExpression>

namespace {

using namespace vk::literals;
using vk::Decimal;

// Stores packages in the test database and prints them through TImpressorPacote, with the waits
// emptied and the mail sender replaced by a list. SetUp seeds the payment forms and products that
// pacote() refers to; a test then takes a printer from impressor(), stores a package and checks
// the markup, bytes, jobs or pages that come out. The fixture owns the front and the printer gets
// a raw pointer to it, so the front has to stay in place while the printer is in use.
class ImpressaoPedido : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The wait is set through a free function and not held by the fixture, so TearDown has to
        // put it back.
        vk::dispositivos::defineEsperaImpressora([](int) {});
        sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM) VALUES (1, 'DINHEIRO')"));
        sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO (FOR_COD, FOR_NOM) VALUES (2, 'CARTAO CREDITO')"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER) VALUES (10, '789100', 'ARROZ TIPO 1 5KG', 'UN')"));
        // Product 11 has a reference and no bar code, so its lines must show REF-11 where product
        // 10 shows 789100.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, REF_MER, NOM_MER, UNI_MER) VALUES (11, 'REF-11', 'PARAFUSO SEXTAVADO', 'PC')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The front was built on the fixture's context, so it is destroyed before the base
        // TearDown runs.
        front.reset();
        vk::os::setProgramFolder({});
        vk::dispositivos::defineEsperaImpressora({});
        BusinessFixture::TearDown();
    }
    // A package of `itens` items (the second flagged F6 with its complement), paid in two forms.
    int pacote(const vk::pacote::Tipo& tipo, const QString& flag, int itens = 2, Decimal desconto = {})
    {
        Operacao op(contexto());
        vk::pacote::Cabecalho c;
        c.numero = vk::pacote::novoNumero(op.aplicativo());
        c.data = QDate(2026, 12, 15);
        c.tipo = tipo;
        c.flag = flag;
        c.vendedor = 1;
        c.operador = QStringLiteral("ANA PAULA");
        c.nome = QStringLiteral("JOSE DA SILVA");
        QList<vk::pacote::Item> lista;
        for (int i = 1; i <= itens; ++i) {
            vk::pacote::Item it;
            it.numero = i;
            // Odd items are 2 x 10 = 20.00 of product 10 and even ones 1.5 x 10 = 15.00 of product
            // 11, so two items make 35.00 and sixteen make 280.00.
            it.produto = i % 2 ? 10 : 11;
            it.quantidade = i % 2 ? 2_dec : 1.5_dec;
            it.unitario = 10_dec;
            it.subtotal = ArredondaCasas(2, it.quantidade * it.unitario);
            if (i == 2) it.complemento = vk::pacote::complementoItem(QStringLiteral("PARAFUSO M8 SOB MEDIDA"), true);
            lista << it;
            c.produtos += it.subtotal;
        }
        c.desconto = desconto;
        c.subtotal = c.pago = c.produtos - desconto;
        // The two payments add up to c.pago: 35.00 splits into 30.00 and 5.00, and with a discount
        // of 5.00 into 25.00 and 5.00. A package of 5.00 or less would leave the first row zero or
        // negative.
        vk::pacote::gravaPacote(op.aplicativo(), c, lista, {{1, c.pago - 5_dec}, {2, 5_dec}},
                                tipo.codOperacao == 1 ? QStringLiteral("pacote") : QStringLiteral("condicional"));
        // EXPECT and not ASSERT, because a fatal assertion does not compile in a function that
        // returns a value.
        EXPECT_TRUE(op.commit());
        return c.numero;
    }
    // Hands the printer a raw pointer to the new front. A second call in the same test destroys
    // the front given to the earlier printer, so a test should call this once and reuse the
    // result.
    TImpressorPacote impressor()
    {
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        vk::dispositivos::instalaDrivers(*front);
        TImpressorPacote i(contexto(), front.get());
        i.espera = [](int) {};
        // Keeps the job as text, operation first, and answers true as if it had been sent. The
        // lambda holds this, so the printer must not outlive the fixture.
        i.enviaJob = [this](const QString& job, const QString& op) {
            jobs << op + QLatin1Char(' ') + job;
            return true;
        };
        return i;
    }
    std::unique_ptr<TLibFiscal> front;
    QStringList jobs;
};

// Takes the text between the first and second caret of each CRLF line, so "a^Total:^b" gives
// "Total:". A line without a caret becomes an empty string and keeps its place, which lets the
// tests compare neighbouring indexes.
QStringList textos(const QString& marcacao)
{
    QStringList r;
    for (const QString& l : marcacao.split(QStringLiteral("\r\n"))) r << l.section(QLatin1Char('^'), 1, 1);
    return r;
}

TEST_F(ImpressaoPedido, TheReceiptLayoutOfAnOrderAQuoteAndAReturn)
{
    TImpressorPacote imp = impressor();
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido));
    vk::pedido::DocumentoImpresso d = imp.documento(n, QStringLiteral("Pacote"), QStringLiteral("n"));
    QStringList t = textos(vk::pedido::marcacaoRecibo(d, imp.empresa(), 1, {}, QTime(10, 30)));
    // contains() on the list compares whole lines, so "Total:" is not found inside a longer line.
    EXPECT_TRUE(t.contains(QStringLiteral("Pedido de Venda")));
    EXPECT_TRUE(t.contains(QStringLiteral("Valor produtos:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Total:"))) << "no adjustment, no total line";
    EXPECT_TRUE(t.contains(QStringLiteral("Formas de pagamento:")));
    EXPECT_TRUE(t.contains(QStringLiteral("CARTAO CREDITO")));
    EXPECT_TRUE(t.contains(QStringLiteral("10 - 789100 ") + QStringLiteral("ARROZ TIPO 1 5KG").leftJustified(28))) << t.join(QLatin1Char('\n')).toStdString();
    // The F6 item: its code and complement, without the product's name.
    EXPECT_TRUE(t.contains(QStringLiteral("11 - REF-11 ") + QStringLiteral("PARAFUSO M8 SOB MEDIDA").leftJustified(33)));
    // The lines are joined first so that the name would also be found in the middle of a line.
    EXPECT_FALSE(t.join(QString()).contains(QStringLiteral("PARAFUSO SEXTAVADO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Vendedor: ANA PAULA")));
    EXPECT_FALSE(t.contains(QStringLiteral("D E V O L U C A O")));

    const int com = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido), 2, 5_dec);
    t = textos(vk::pedido::marcacaoRecibo(imp.documento(com, QStringLiteral("Pacote"), QStringLiteral("n")), imp.empresa(), 1, {}, QTime()));
    EXPECT_TRUE(t.contains(QStringLiteral("Desconto - :")));
    // Products of 35.00 less 5.00 give 30.00. indexOf returns the first match, so the value must
    // first appear on the line right after its label.
    EXPECT_EQ(t.indexOf(QStringLiteral("Total:")) + 1, t.indexOf(QStringLiteral("30.00")));

    const int orc = pacote(vk::pacote::tipoCondicional(), vk::pacote::flagPacote(false, true, false));
    t = textos(vk::pedido::marcacaoRecibo(imp.documento(orc, QStringLiteral("Condicional"), QStringLiteral("n")), imp.empresa(), 1, {}, QTime()));
    EXPECT_TRUE(t.contains(QStringLiteral("O R C A M E N T O")));
    // The package holds 35.00 of products, yet the quote must print 0.00; the 20.00 checked next
    // is the subtotal of item 1.
    EXPECT_EQ(t.indexOf(QStringLiteral("Valor produtos:")) + 1, t.indexOf(QStringLiteral("0.00")));
    EXPECT_FALSE(t.contains(QStringLiteral("20.00"))) << "no unit values or subtotals";

    const int dev = pacote(vk::pacote::tipoDevolucao(), vk::pacote::flagPacote(false, false, true));
    t = textos(vk::pedido::marcacaoRecibo(imp.documento(dev, QStringLiteral("Devolucao"), QStringLiteral("n")), imp.empresa(), 1, {}, QTime()));
    EXPECT_TRUE(t.contains(QStringLiteral("Devolução de produtos")));
    // Drops the lines that are just two blanks, so that last() is the closing line with text.
    t.removeAll(QStringLiteral("  "));
    EXPECT_EQ(t.last(), QStringLiteral("D E V O L U C A O"));
}

TEST_F(ImpressaoPedido, CopiesReachASerialPrinterAndThePreSaleTicketCarriesTheNumbersBarCode)
{
    vk::test::TerminalImpressora com;
    ASSERT_TRUE(com.ok());
    // COM5 leads to the slave end of the pseudo-terminal, so the bytes printed to that port can be
    // read back from com.
    ASSERT_TRUE(vk::test::mapeiaPortas(QDir(folder()).filePath(QStringLiteral("programa")), {{QStringLiteral("COM5"), com.escravo}}));
    TImpressorPacote imp = impressor();
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido));
    ASSERT_TRUE(imp.Print_Pacote_ou_Condicional_em_bobina(n, 1, QStringLiteral("Volte sempre"), QStringLiteral("n"), QStringLiteral("Pacote"),
                                                          QStringLiteral("COM5"), 2));
    QByteArray lido = com.lido();
    // Two copies were asked for, so the heading and the closing message must each arrive twice.
    EXPECT_EQ(lido.count("Pedido de Venda"), 2);
    EXPECT_EQ(lido.count("Volte sempre"), 2);
    EXPECT_FALSE(imp.Print_Pacote_ou_Condicional_em_bobina(n, 4, {}, QStringLiteral("n"), QStringLiteral("Pacote"), QStringLiteral("COM5"), 1))
        << "a model outside the list prints nothing";
    ASSERT_TRUE(imp.Print_Cod_Barras_Pacote(n, QStringLiteral("COM5"), 1, QStringLiteral("JOSE")));
    lido = com.lido();
    EXPECT_TRUE(lido.contains("PRE VENDA"));
    // The literal is split because a hex escape takes as many hex digits as follow: "\x03d" in one
    // piece would be the single byte 0x3D. The package number follows as decimal digits, ended by
    // a zero byte.
    EXPECT_TRUE(lido.contains(QByteArray("\x1b" "b\x06\x03" "d\x01", 6) + QByteArray::number(n) + '\0'));
}

TEST_F(ImpressaoPedido, TheMakersModelsTakeTheReceiptThroughTheirNfceLibrary)
{
    // Built by hand and not by impressor(), because this front has a named printer and gets
    // recording drivers, which write what they are asked to print into registro.
    front = std::make_unique<TLibFiscal>(contexto(), QStringList{QStringLiteral("Bematech MP-4200 TH")});
    QStringList registro;
    std::map<QString, int> criados;
    vk::test::instalaGravadoras(*front, registro, criados);
    TImpressorPacote imp(contexto(), front.get());
    imp.espera = [](int) {};
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido));
    for (int modelo : {11, 12, 13}) {
        SCOPED_TRACE(modelo);
        // Cleared for each model, or the lines of the one before would satisfy the checks.
        registro.clear();
        ASSERT_TRUE(imp.Print_Pacote_ou_Condicional_em_bobina(n, modelo, {}, QStringLiteral("n"), QStringLiteral("Pacote"),
                                                              QStringLiteral("Bematech MP-4200 TH"), 1));
        const QString impresso = registro.join(QLatin1Char('\n'));
        EXPECT_TRUE(impresso.contains(QStringLiteral("Pedido de Venda"))) << impresso.toStdString();
        EXPECT_TRUE(impresso.contains(QStringLiteral("Numero: %1").arg(n)));
    }
}

TEST_F(ImpressaoPedido, SixteenItemsOnTheTextLayoutAreTwoPagesOnThePortsDevice)
{
    vk::test::TerminalImpressora lpt;
    ASSERT_TRUE(lpt.ok());
    TImpressorPacote imp = impressor();
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido), 16);
    // The device path goes in directly as the port, with no COM name mapped to it.
    ASSERT_TRUE(imp.PrintCondicional_Local(n, 2, QStringLiteral("n"), QStringLiteral("Pacote"), lpt.escravo)) << imp.erro.toStdString();
    const QByteArray lido = lpt.lido();
    EXPECT_EQ(lido.count("Pedido de Venda"), 2);
    // Two headings but one total: the page that is not the last shows *.** in place of the value.
    EXPECT_EQ(lido.count("*.**"), 1);
    EXPECT_EQ(lido.count("Total da Venda"), 1);
    EXPECT_TRUE(lido.contains(" 1.500   PC       10.00          15.00")) << "a quantity wider than its column is not cut";
    EXPECT_TRUE(lido.startsWith(QByteArray("\x12\x1b\x32", 3)));
    // The three bytes that open the output must also come right after ESC m.
    EXPECT_TRUE(lido.contains(QByteArray("\x1bm\x12\x1b\x32", 5)));
    // The page break falls after 15 item lines.
    const QStringList linhas = QString::fromLatin1(lido).split(QStringLiteral("\r\n"));
    // Finds the line with 74 blanks and the *.** mark, which closes the first page and serves here
    // as the page boundary.
    const int meio = linhas.indexOf(QRegularExpression(QStringLiteral("^ {74}\\*\\.\\*\\*$")));
    ASSERT_GT(meio, 0);
    // Before the mark come items 1 to 15: eight odd ones with 789100 and seven even ones with
    // REF-11. Item 16 is left for the second page.
    EXPECT_EQ(linhas.mid(0, meio).filter(QStringLiteral("789100")).size() + linhas.mid(0, meio).filter(QStringLiteral("REF-11")).size(), 15);
    // The folder "nada" is not created, so the port cannot be opened; the call must return false
    // and leave a message in erro.
    EXPECT_FALSE(imp.PrintCondicional_Local(n, 2, QStringLiteral("n"), QStringLiteral("Pacote"), QDir(folder()).filePath(QStringLiteral("nada/porta"))));
    EXPECT_FALSE(imp.erro.isEmpty());
}

TEST_F(ImpressaoPedido, TheGraphicLayoutGoesToTheMailSenderAsJobs)
{
    TImpressorPacote imp = impressor();
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido));
    ASSERT_TRUE(imp.PrintCondicional_Local(n, 8, QStringLiteral("n"), QStringLiteral("Pacote"), {}));
    const int orc = pacote(vk::pacote::tipoCondicional(), vk::pacote::flagPacote(false, true, false));
    ASSERT_TRUE(imp.PrintCondicional_Local(orc, 8, QStringLiteral("n"), QStringLiteral("Condicional"), {}));
    // The order gives one job and the conditional package two, first with values and then without.
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(jobs, (QStringList{QStringLiteral("cond_print COND=%1^MODELO=PACOTE^PRINT_VALOR=SIM").arg(n),
                                 QStringLiteral("cond_print COND=%1^MODELO=CONDICIONAL^PRINT_VALOR=SIM").arg(orc),
                                 QStringLiteral("cond_print COND=%1^MODELO=CONDICIONAL^PRINT_VALOR=NAO").arg(orc)}));
}

TEST_F(ImpressaoPedido, TheCustomGraphicLayoutAsPdfNamesTheStoredSalesperson)
{
    TImpressorPacote imp = impressor();
    const int n = pacote(vk::pacote::tipoPedido(), QLatin1String(vk::pacote::kFlagPedido));
    const QString pdf = QDir(folder()).filePath(QStringLiteral("pedido.pdf"));
    ASSERT_TRUE(imp.PrintCondicionalGrafico(n, QStringLiteral("Pacote"), QStringLiteral("n"), pdf)) << imp.erro.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 1000);
    // This list hides the textos() function for the rest of the test. It is filled from the
    // laid-out pages the printer keeps, so the text is checked without decoding the PDF; items
    // that are neither text nor text box are passed over.
    QStringList textos;
    for (const auto& p : imp.ultimoGrafico.pages)
        for (const auto& i : p.items)
            if (const auto* ti = std::get_if<vk::report::TextItem>(&i)) textos << ti->text;
            else if (const auto* tb = std::get_if<vk::report::TextBoxItem>(&i)) textos << tb->text;
    EXPECT_TRUE(textos.contains(QStringLiteral("Vendedor: ANA PAULA"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.join(QLatin1Char('|')).contains(QStringLiteral("PARAFUSO M8 SOB MEDIDA")));
    // No package has this number, so the call must return false, even though the file from the
    // first print is still there.
    EXPECT_FALSE(imp.PrintCondicionalGrafico(99999, QStringLiteral("Pacote"), QStringLiteral("n"), pdf));
}

} // namespace
