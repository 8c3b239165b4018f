// The DANFE NFC-e: printed on the makers' NFC-e printers (the printer simulator), on a page
// printer and on an A4 page from its preview, and marked printed only when it printed; the item
// lines, the header file, the QR picture, the item tax check, the drawer and the extra roll
// documents.
#include "SimuladorTeste.h"

#include <base/frmfuncvkq.h>
#include <devices/nfce/ReciboNfce.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <devices/tef/frmTEFSelect.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCoreApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>

using vk::nfce::ItemRecibo;
using namespace vk::literals;

// Texts in the failures of these tests read as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kCnpj = QStringLiteral("11222333000181");
// The key has to agree with the rows the fixture writes: it holds the emitter's CNPJ, model 65,
// series 001 and number 000000123.
const QString kChave = QStringLiteral("43261211222333000181650010000001231123456780");
// After the key come the version (2) and the environment (1, production), so receipts made with
// this text must not show the homologation notice.
const QString kQr = QStringLiteral("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43261211222333000181650010000001231123456780|2|1|1|5D3A");

// Prepares an emitter, an authorised document 123 and its stored reply, then prints through the
// form. The results are read from three places: the simulator's call log, the page document kept
// by the front end or the form, and the document's status in the database.
class ReciboNfce : public vk::test::ImpressoraSimulada {
protected:
    void SetUp() override
    {
        ImpressoraSimulada::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                        {"NOM_EMI", "MERCADO BOA VISTA LTDA", "FAN_EMI", "BOA VISTA", "END_EMI", "RUA DAS FLORES", "NRO_END_EMI",
                         "120", "BAI_EMI", "CENTRO", "MUN_EMI", "PORTO ALEGRE", "UF_EMI", "RS", "CEP_EMI", "90010-000",
                         "FONE_EMI", "(51) 3333-4444", "CNPJ_EMI", "11.222.333/0001-81", "IE_EMI", "0960001234"});
        // The reply is a list of "name:value" lines, from which the receipt takes its QR text,
        // time of receipt, tax message and consultation address.
        memo(QStringLiteral("Contingencia:NAO\r\nLinha_Url_Pesquisa:") + kQr
             + QStringLiteral("\r\ndhRecebimento:2026-12-14T10:11:12-03:00\r\nmsn_trib:Tributos aprox. R$ 3,10 (IBPT)\r\n"
                              "url_Estado:www.sefaz.rs.gov.br/nfce/consulta"));
        front->CBImpressoras = {QStringLiteral("Balcao"), QStringLiteral("Recibos 80mm")};
        // Starts on the first printer so that a test can see the print move to the second.
        front->impressoraAtual = 0;
        front->arquivoImpressao = folder() + QStringLiteral("/pagina.pdf");
        registro.OpenFile();
        form = std::make_unique<TfrmPrintNFC_E>(contexto(), *front);
        // The form keeps a plain pointer to the fixture's record, which must therefore outlive it.
        form->Registro = &registro;
    }
    void TearDown() override
    {
        // The form refers to the front end and to the record, so it goes before the base class
        // takes its own parts down.
        form.reset();
        ImpressoraSimulada::TearDown();
    }
    // The document's DANFENFE row, authorised, with the emitter's stored reply.
    void memo(const QString& resposta)
    {
        // Deleting and inserting again also puts the status back to 2 after a print has made it 5.
        // Tests call this between prints so that each one has to earn its own mark.
        nfe->DeleteRegistro(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = 123"));
        nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", "123", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "65",
                                                     "STATUS_NFE", "2", "CHAVE_NFE", kChave, "NPROTOCOLO", "143260000012345",
                                                     "MEMO_RESP", resposta});
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // In these tests 2 is the authorised document and 5 the one marked as printed.
    int estado() { return vk::nfe::statusDoDocumento(*nfe, kCnpj, 65, 123, 1); }
    // The document: `itens` items of quantity 2 at 2.50, a consumer when `nome` is given.
    void documento(int itens, const QString& nome = QString(), const QString& cpf = QString())
    {
        registro.OpenFile();
        registro.novaNota(1);
        auto& n = registro.tblNotas;
        for (auto [campo, valor] : std::initializer_list<std::pair<const char*, QString>>{
                 {"nro_not", "123"}, {"serie_not", "1"}, {"cnpj_emitente", "11.222.333/0001-81"}, {"Dat_emi_not", "14/12/2026"},
                 {"nom_not", nome}, {"cnpj_not", cpf}, {"nat_not", "VENDA"}})
            n.FieldByName(QLatin1String(campo)).setValue(valor);
        // The header is posted before the first item is added.
        n.Post();
        // Each item comes to 2 x 2.50 = 5.00, with a 13-digit barcode such as 7891000000001. The
        // position in the name lets a test tell which items were printed.
        for (int i = 1; i <= itens; ++i)
            item(QStringLiteral("78910000%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i, 2, 10, QLatin1Char('0')),
                 QStringLiteral("2.000"), QStringLiteral("2.50"), QStringLiteral("5.00"));
    }
    // Adds one item to the current note. Quantity, price and total are stored as given and not
    // checked against each other, so a test can supply a rounded subtotal.
    void item(const QString& barras, const QString& nome, const QString& qtd, const QString& unitario, const QString& total)
    {
        registro.novoItem(1);
        auto& t = registro.tblItens;
        t.FieldByName(QStringLiteral("cod_bar")).setValue(barras);
        t.FieldByName(QStringLiteral("cod_mer")).setValue(7);
        t.FieldByName(QStringLiteral("nom_pro")).setValue(nome);
        t.FieldByName(QStringLiteral("qtd_pro")).setValue(qtd);
        t.FieldByName(QStringLiteral("un_pro")).setValue(QStringLiteral("UN"));
        t.FieldByName(QStringLiteral("vlr_uni_pro")).setValue(unitario);
        t.FieldByName(QStringLiteral("sub_tot_pro")).setValue(total);
        t.FieldByName(QStringLiteral("cfop_item")).setValue(QStringLiteral("5102"));
        registro.postaItem();
    }
    // Prints with the total fixed at 125.00 and the payments given as label and value in turn:
    // 130,00 in cash less 5,00 change. The total matches the items only for a document of 25; the
    // other tests do not depend on that.
    void imprime(const QString& marca, const QString& porta, bool segundaVia = false, bool itensNaSegunda = false)
    {
        form->Imprimir_a_NFC_E(QStringLiteral("Vendedor: ANA"), porta, marca, QStringLiteral("Via consumidor"),
                               QString(), 125.00_dec, {QStringLiteral("Dinheiro"), QStringLiteral("130,00"), QStringLiteral("Troco"), QStringLiteral("5,00")},
                               segundaVia, itensNaSegunda, 1, QString(), QString(), QString());
    }
    // The texts each make's library was handed to print, in order.
    QStringList envios(const QString& marca) const
    {
        const QString funcao = marca == QLatin1String("DARUMA")     ? QStringLiteral("iImprimirTexto_DUAL_DarumaFramework")
                               : marca == QLatin1String("BEMATECH") ? QStringLiteral("FormataTX")
                                                                    : QStringLiteral("ImprimeTextoTag");
        QStringList r;
        // Only the first argument is kept. The log separates arguments with "|", so a text holding
        // that character is cut there.
        for (const QStringList& a : sim->argumentos(funcao)) r << a.value(0);
        return r;
    }
    // Joins the plain texts and the text boxes of all pages in drawing order, one per line;
    // pictures and other items are skipped.
    static QString textos(const vk::report::Document& doc)
    {
        QStringList t;
        for (const auto& p : doc.pages)
            for (const auto& i : p.items)
                if (const auto* ti = std::get_if<vk::report::TextItem>(&i)) t << ti->text;
                else if (const auto* tb = std::get_if<vk::report::TextBoxItem>(&i)) t << tb->text;
        return t.join(QLatin1Char('\n'));
    }
    // Leaves a picture beside the test program for looking at the layout; it asserts nothing.
    static void figura(const vk::report::Document& doc, const QString& nome)
    {
        const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
        QDir().mkpath(pasta);
        vk::report::pageImage(doc, 0, 1.5).save(pasta + QLatin1Char('/') + nome);
    }

    vk::nfe::RegistroDocumento registro;
    std::unique_ptr<TfrmPrintNFC_E> form;
};

TEST_F(ReciboNfce, EachMakePrintsTheItemsInBatchesAndMarksTheDocumentPrinted)
{
    documento(25);
    for (const char* m : {"DARUMA", "BEMATECH", "EPSON"}) {
        const QString marca = QLatin1String(m);
        // Each make needs the document unprinted again, or the status 5 left by the previous one
        // would satisfy the check below.
        memo(QStringLiteral("Linha_Url_Pesquisa:") + kQr + QStringLiteral("\r\ndhRecebimento:2026-12-14T10:11:12-03:00"));
        sim->limpaChamadas();
        // The previous print leaves 6 here, so the zero has to be set again for each make to go
        // through the default.
        form->LinhasEject = 0;
        imprime(marca, QStringLiteral("COM3"));
        EXPECT_TRUE(mensagens.isEmpty()) << m << mensagens.join(QLatin1Char('\n')).toStdString();
        const QStringList e = envios(marca);
        QList<int> lotes;
        for (const QString& t : e)
            if (t.contains(QLatin1String("PRODUTO "))) lotes << int(t.count(QLatin1String("PRODUTO ")));
        // The 25 items go out as 11 + 10 + 4. Counting the names in each send shows both the batch
        // sizes and that no item was lost or repeated.
        EXPECT_EQ(lotes, (QList<int>{11, 10, 4})) << m;
        // 0 blank lines count as 6, fed as 7 lines of ten blanks after the protocol.
        const QString ultimo = *std::find_if(e.crbegin(), e.crend(), [](const QString& t) { return t.contains(QLatin1String("Prot. de")); });
        EXPECT_EQ(ultimo.count(QStringLiteral("\\r\\n          ")), 7) << m;
        EXPECT_TRUE(ultimo.contains(QStringLiteral("Prot. de autorização: 143260000012345 2026-12-14T10:11:12-03:00"))) << m;
        EXPECT_EQ(form->LinhasEject, 6);
        EXPECT_EQ(estado(), 5) << m;
        EXPECT_EQ(form->MarcaImpressao, marca);
        EXPECT_GT(sim->numero(QStringLiteral("cortes")), 0) << m;
        // Only this make has a call of its own for the QR code; the Daruma receives it as tags
        // inside the text.
        if (marca == QLatin1String("BEMATECH")) EXPECT_EQ(sim->chamadas(QStringLiteral("ImprimeCodigoQRCODE")).size(), 1);
    }
    // The Daruma library is given back to the fiscal printer.
    EXPECT_EQ(sim->valor(QStringLiteral("daruma.reg.START\\Produto")), "FS345");

    // Three blank lines feed four.
    sim->limpaChamadas();
    // One line more than asked is fed: 3 gives 4, just as the default of 6 gave 7 above.
    form->LinhasEject = 3;
    imprime(QStringLiteral("DARUMA"), QStringLiteral("COM3"));
    EXPECT_EQ(envios(QStringLiteral("DARUMA")).filter(QStringLiteral("Prot. de")).value(0).count(QStringLiteral("\\r\\n          ")), 4);
}

TEST_F(ReciboNfce, TheReceiptTextOnTheLibraryPrinter)
{
    // No standard items, so the single item added next is the only one on the receipt and the
    // whole text can be foreseen.
    documento(0, QStringLiteral("JOAO DA SILVA"), QStringLiteral("123.456.789-09"));
    // 1 x 2.345 is stored as 2.35. The receipt has to show the stored subtotal.
    item(QStringLiteral("789"), QStringLiteral("PARAFUSO"), QStringLiteral("1"), QStringLiteral("2.345"), QStringLiteral("2.35"));
    // Card payments come one to a line as name, count and amount separated by "^". They print as
    // columns: "Cartao VISA^1^12,00" becomes the name, 1 and 12,00.
    form->Imprimir_a_NFC_E(QStringLiteral("Pedido 55"), QStringLiteral("COM3"), QStringLiteral("DARUMA"), QStringLiteral("Via consumidor"),
                           QStringLiteral("Cartao VISA^1^12,00\r\nCartao ELO^2^3,00"), 2.35_dec,
                           {QStringLiteral("Dinheiro"), QStringLiteral("2,35")}, false, false, 1, QString(), QString(), QString());
    // The log writes line ends as a visible backslash sequence; turning them into real ones lets
    // an expected text span several lines.
    const QString tudo = envios(QStringLiteral("DARUMA")).join(QLatin1Char('\n')).replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    for (const char* esperado : {
             "<b><c>                  MERCADO BOA VISTA LTDA</b></c>",
             "PORTO ALEGRE / RS - 90010-000  Fone: (51) 3333-4444",
             "DANFE NFC-e Documento Auxiliar Nota Fiscal de Consumidor",
             "Item Descrição              Qtde. Un.  Vl.Unit  Vl.Total",
             "789 PARAFUSO                              1 UN      2,35",
             "Total de itens: 1   \n     Valor total                                 2,35\n     Formas de pagamento:",
             "     Dinheiro                                    2,35",
             "  Cartao VISA                              1      12,00 ",
             "Informação dos tributos ( Lei Federal 12.711 /2012 )\nTributos",
             "Pedido 55",
             "Área de mensagem fiscal           Via consumidor\nNúmero: 000123  Série: 001  Emissão: 14/12/2026 10:11:12",
             "Acesse: www.sefaz.rs.gov.br/nfce/consulta",
             "4326.1211.2223.3300.0181.6500.1000.0001.2311.2345.6780",
             "Consumidor: JOAO DA SILVA\nCNPJ/CPF: 123.456.789-09",
         })
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << tudo.toStdString();
    // (the log splits arguments at "|", which the QR text holds)
    EXPECT_TRUE(sim->chamadas(QStringLiteral("iImprimirTexto_DUAL_DarumaFramework"))
                    .join(QString())
                    .contains(QStringLiteral("<ce><qrcode>") + kQr + QStringLiteral("<lmodulo>3</lmodulo></qrcode></ce>")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("HOMOLOGAÇÃO")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("CONTINGÊNCIA")));

    // A 56-character city and phone line stays one line; at 57 the phone goes on a line of its
    // own, uncut.
    for (const auto& [fone, linhas] : {std::pair{QStringLiteral("(51) 3333-4444 R.12"), 1}, std::pair{QStringLiteral("(51) 3333-4444 R.123"), 2}}) {
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("FONE_EMI = :f"), QStringLiteral("1 = 1"), {{"f", fone}});
        ASSERT_TRUE(nfe->dtmNFECommit());
        // The emitter's data has to be read again after the commit for the next print to use the
        // new phone.
        nfe->dtmNFERefresh();
        sim->limpaChamadas();
        imprime(QStringLiteral("DARUMA"), QStringLiteral("COM3"));
        // The address block is the third text sent, index 2; an extra send before it would move
        // this index.
        const QString cab = envios(QStringLiteral("DARUMA")).value(2).replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
        if (linhas == 1) {
            EXPECT_TRUE(cab.contains(QStringLiteral("PORTO ALEGRE / RS - 90010-000  Fone: ") + fone)) << cab.toStdString();
        } else {
            EXPECT_TRUE(cab.contains(QStringLiteral("PORTO ALEGRE / RS - 90010-000\n"))) << cab.toStdString();
            EXPECT_TRUE(cab.contains(QStringLiteral(" Fone: ") + fone + QLatin1Char('\n'))) << cab.toStdString();
        }
    }
}

TEST_F(ReciboNfce, ContingencyAndHomologationLines)
{
    documento(1);
    // The older form of the QR text names the environment as tpAmb=2, which brings the
    // homologation notice, while the Contingencia line brings the other. The lower-case "sim" must
    // be accepted too.
    memo(QStringLiteral("Contingencia:sim\r\nLinha_Url_Pesquisa:http://nfce.sefaz/qr?chNFe=") + kChave
         + QStringLiteral("&nVersao=100&tpAmb=2&cDest=\r\ndhRecebimento:2026-12-14T10:11:12"));
    imprime(QStringLiteral("EPSON"), QStringLiteral("USB"));
    const QString tudo = envios(QStringLiteral("EPSON")).join(QLatin1Char('\n'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO SEM VALOR FISCAL")));
    EXPECT_TRUE(tudo.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
    // In contingency the protocol label is still printed but with nothing after it, although the
    // row holds a number.
    EXPECT_TRUE(tudo.contains(QStringLiteral("<c>Prot. de autorização: \\r\\n---"))) << tudo.toStdString();
    EXPECT_EQ(estado(), 5);
    // On the page printer the code is 250 wide and the protocol left out; on A4 it is empty.
    imprime(QStringLiteral("SPOOLER"), QStringLiteral("Balcao"));
    const auto& doc = front->ultimoDocumento();
    // Page units are an eighth of a millimetre, so 250 units are 31.25 mm.
    for (const auto& i : doc.pages.front().items)
        if (const auto* p = std::get_if<vk::report::PictureItem>(&i)) EXPECT_NEAR(p->rectMm.width(), 250 * 0.125, 0.01);
    const QString pagina = textos(doc);
    EXPECT_TRUE(pagina.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("HOMOLOGAÇÃO")));
    EXPECT_FALSE(pagina.contains(QStringLiteral("143260000012345")));
    vk::test::ScriptedDialogs dialogs;
    // The preview waits for an answer, so the click that closes it has to be queued before the
    // print starts.
    dialogs.click(QStringLiteral("btnFechar"));
    imprime(QStringLiteral("A4"), QString());
    const QString a4 = textos(*form->ultimoA4());
    EXPECT_TRUE(a4.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
    EXPECT_FALSE(a4.contains(QStringLiteral("143260000012345")));
    // A version-2 QR text: the environment is the third field of "p" (production here).
    EXPECT_EQ(vk::nfce::ambienteDoQr(kQr), QStringLiteral("1"));
    // A named tpAmb is found wherever it stands among the other parameters.
    EXPECT_EQ(vk::nfce::ambienteDoQr(QStringLiteral("a?x=1&b=2&tpAmb=2&c")), QStringLiteral("2"));
    // Versions 2 and 3: "p" = key|version|environment|..., online and offline.
    const QString chave = QStringLiteral("43240111222333000181650010000007771123456789");
    EXPECT_EQ(vk::nfce::ambienteDoQr(QStringLiteral("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=") + chave + QStringLiteral("|2|2|1|ABC123")),
              QStringLiteral("2"));
    // The offline form has more fields after the environment, which must not shift where it is
    // read.
    EXPECT_EQ(vk::nfce::ambienteDoQr(QStringLiteral("https://x/qrcode?p=") + chave + QStringLiteral("|2|1|05|35.99|6162|1|F00D")),
              QStringLiteral("1"));
    EXPECT_EQ(vk::nfce::ambienteDoQr(QStringLiteral("https://x/qrcode?p=") + chave + QStringLiteral("|3|2")), QStringLiteral("2"));
    // Without a third field the answer is an empty text, not a guessed environment.
    EXPECT_EQ(vk::nfce::ambienteDoQr(QStringLiteral("https://x/qrcode?p=") + chave + QStringLiteral("|3")), QString());
}

TEST_F(ReciboNfce, SecondCopyWithoutItemsAndNeverAThird)
{
    documento(3);
    // The two flags ask for a second copy and for no items on it.
    imprime(QStringLiteral("DARUMA"), QStringLiteral("COM3"), true, false);
    const QStringList e = envios(QStringLiteral("DARUMA"));
    EXPECT_EQ(e.filter(QStringLiteral("Via consumidor")).size(), 1);
    EXPECT_EQ(e.filter(QStringLiteral("Via estabelecimento")).size(), 1);
    // Three and not six shows that the second copy left the items out, while the totals and the QR
    // code below appear on both.
    EXPECT_EQ(e.join(QString()).count(QStringLiteral("PRODUTO ")), 3); // the first copy only
    EXPECT_EQ(e.filter(QStringLiteral("Total de itens: 3")).size(), 2);
    EXPECT_EQ(e.filter(QStringLiteral("<ce><qrcode>")).size(), 2);
}

TEST_F(ReciboNfce, APortThatDoesNotOpenIsToldAndLeavesTheDocumentUnprinted)
{
    documento(1);
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    // A second copy is asked for, and each copy tries the port and reports it, hence the two
    // messages.
    imprime(QStringLiteral("BEMATECH"), QStringLiteral("COM9"), true);
    EXPECT_EQ(mensagens.filter(QStringLiteral("não respondeu na porta COM9")).size(), 2) << mensagens.join('\n').toStdString();
    EXPECT_EQ(estado(), 2);
    // An unknown make prints nothing through the libraries.
    mensagens.clear();
    // An unknown make gives one message and leaves the status alone.
    imprime(QStringLiteral("ELGIN"), QStringLiteral("COM3"));
    EXPECT_EQ(estado(), 2);
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(ReciboNfce, TheHeaderFileIsWrittenWholeAndReadBack)
{
    // The starting "x" proves that the call empties the text when there is no header file, rather
    // than leaving it untouched.
    QString texto = QStringLiteral("x");
    form->dados_cab_nfce(texto);
    EXPECT_EQ(texto, QString()); // no print yet
    documento(1);
    imprime(QStringLiteral("EPSON"), QStringLiteral("USB"));
    QFile f(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\Cab_Nfce.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              QStringLiteral("MERCADO BOA VISTA LTDA\r\nBOA VISTA\r\nRUA DAS FLORES, 120  CENTRO\r\nPORTO ALEGRE / RS - 90010-000\r\n"
                             "Fone: (51) 3333-4444\r\nCNPJ: 11.222.333/0001-81  IE: 0960001234\r\n"));
    // Exactly one file may carry this name, so no partly written or temporary copy stays beside
    // it.
    EXPECT_TRUE(QDir(QFileInfo(f).absolutePath()).entryList(QDir::Files).filter(QStringLiteral("Cab_Nfce")).size() == 1);
    form->dados_cab_nfce(texto);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("MERCADO BOA VISTA LTDA\r\nBOA VISTA\r\n")));
    // Reading back adds a rule of 56 dashes that the file itself does not hold; the card receipts
    // below use 48.
    EXPECT_TRUE(texto.endsWith(QStringLiteral("IE: 0960001234\r\n") + QString(56, QLatin1Char('-')) + QStringLiteral("\r\n")));
    // The card receipts' header is the first line and the CNPJ line of that file.
    TfrmTEFSelect seletor(contexto(), *front);
    EXPECT_EQ(seletor.Retorna_cabecalho_NFC_e(23), QStringLiteral("MERCADO BOA VISTA LTDA\r\nCNPJ: 11.222.333/0001-81  IE: 0960001234\r\n")
                                                        + QString(48, QLatin1Char('-')) + QStringLiteral("\r\n"));
}

// ---- the item lines ----

TEST(ItensNfce, LinesOfAnItemOnTheLibraryPrinter)
{
    // Builds an item with a product code and an encoding text always filled in, so the cases can
    // show that each is printed only when called for: the code without a barcode, the text for
    // CFOP 5656.
    const auto item = [](const char* bar, const char* nome, const char* qtd, const char* uni, const char* tot, const char* cfop = "5102") {
        ItemRecibo i;
        i.cod_bar = QLatin1String(bar);
        i.cod_mer = QStringLiteral("45");
        i.nom_pro = QString::fromUtf8(nome);
        i.qtd_pro = QLatin1String(qtd);
        i.un_pro = QStringLiteral("UN");
        i.vlr_uni_pro = QLatin1String(uni);
        i.sub_tot_pro = QLatin1String(tot);
        i.cfop_item = QLatin1String(cfop);
        i.adc9 = QStringLiteral("BR123");
        return i;
    };
    struct Caso {
        ItemRecibo item;
        const char* linhas;
    };
    // The limit for one line is 56 columns. The rice item of 43 characters plus "  1 UN  25,00",
    // 13 more, fits exactly; the next one has 46, would need 59 and so takes two lines.
    const Caso casos[] = {
        // Quantity 1, at most 41 characters: one line, the stored subtotal right in 8.
        {item("789", "PARAFUSO", "1", "2.5", "2.50"), "789 PARAFUSO                              1 UN      2,50"},
        // Without a barcode the product code; CFOP 5656 adds the encoding note.
        {item("", "GASOLINA", "1", "5.899", "5.90", "5656"), "45 GASOLINA Enc.: BR123                   1 UN      5,90"},
        // Longer than 41 and fitting with the subtotal unaligned: one line.
        {item("78912345", "ARROZ TIPO 1 PACOTE CINCO KG LIMPO", "1", "25", "25.00"),
         "78912345 ARROZ TIPO 1 PACOTE CINCO KG LIMPO  1 UN  25,00"},
        // Too long for that: the name padded to 94, then the aligned quantity part.
        {item("7891234567895", "ARROZ TIPO 1 PACOTE CINCO QUILOS", "1", "25", "25.00"),
         "7891234567895 ARROZ TIPO 1 PACOTE CINCO QUILOS          \r\n"
         "                                          1 UN     25,00"},
        // Other quantities: unit price with 2 decimals when the third is 0, else 3.
        {item("789", "PARAFUSO", "2.000", "2.5", "5.00"), "789 PARAFUSO                                            \r\n"
                                                         "                     2,000 UN        2,50           5,00"},
        {item("789", "PARAFUSO", "2", "2.345", "4.69"), "789 PARAFUSO                                            \r\n"
                                                       "                         2 UN       2,345           4,69"},
        // Longer than 71: the quantity line follows the rest of the name.
        {item("7891234567895", "ARROZ TIPO 1 PACOTE CINCO QUILOS MARCA BOA SAFRA NOVA ESPECIAL", "3", "25", "75.00"),
         "7891234567895 ARROZ TIPO 1 PACOTE CINCO QUILOS MARCA BOA\r\n    SAFRA NOVA ESPECIAL             3 UN x 25,00 = 75,00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(vk::nfce::linhasItemBiblioteca(c.item).toStdString(), c.linhas) << c.item.nom_pro.toStdString();
    // A number with a comma loses its thousands points and is filled to the decimals asked for.
    // The sign is dropped, and an empty text counts as zero.
    EXPECT_EQ(vk::nfce::numeroComCasas(QStringLiteral("1.234,5"), 2), QStringLiteral("1234,50"));
    EXPECT_EQ(vk::nfce::numeroComCasas(QStringLiteral("-5,00"), 2), QStringLiteral("5,00"));
    EXPECT_EQ(vk::nfce::numeroComCasas(QString(), 2), QStringLiteral("0,00"));
    // The 44 digits become eleven groups of four.
    EXPECT_EQ(vk::nfce::chaveComPontos(kChave), QStringLiteral("4326.1211.2223.3300.0181.6500.1000.0001.2311.2345.6780"));
}

// ---- the QR picture ----

TEST(QrCodeNfce, ACodeLargerThanTheAreaIsShrunkWholeNeverCut)
{
    const QImage pequeno = vk::nfce::desenhaQrCode(QStringLiteral("https://nfce/qr?p=1"));
    // The picture is never smaller than 116 pixels, which is 58 modules at 2 pixels each.
    EXPECT_EQ(pequeno.size(), QSize(116, 116));
    EXPECT_LE(vk::nfce::modulosQrCode(QStringLiteral("https://nfce/qr?p=1")), 58);
    // The quiet zone is white and the finder pattern starts at module 4, 2 pixels a module.
    EXPECT_EQ(qGray(pequeno.pixel(7, 7)), 255);
    EXPECT_EQ(qGray(pequeno.pixel(8, 8)), 0);

    // The 200 extra characters push the code past the 58 modules that fit the usual picture; the
    // assertion below makes sure they really do.
    const QString longo = kQr + QStringLiteral("|") + QString(200, QLatin1Char('A'));
    const int m = vk::nfce::modulosQrCode(longo);
    ASSERT_GT(m, 58);
    const QImage grande = vk::nfce::desenhaQrCode(longo);
    // The picture grows with the code and keeps 2 pixels a module, so nothing is cut at the edge.
    EXPECT_EQ(grande.size(), QSize(2 * m, 2 * m));
    // The last module of the finder pattern at the top right is drawn, and the quiet zone after it.
    EXPECT_EQ(qGray(grande.pixel(2 * (m - 5), 8)), 0);
    EXPECT_EQ(qGray(grande.pixel(2 * m - 1, 8)), 255);
}

// ---- the page printer and the A4 page ----

TEST_F(ReciboNfce, PagePrinterPrintsAndMarksAMissingPrinterPrintsNothing)
{
    documento(3, QStringLiteral("CONSUMIDOR"), QStringLiteral("123.456.789-09"));
    // The name differs in case from the list entry and must still choose the second printer, as
    // the index 1 below shows.
    imprime(QStringLiteral("SPOOLER"), QStringLiteral("recibos 80MM"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(front->arquivoImpressao));
    EXPECT_EQ(front->impressoraAtual, 1);
    EXPECT_EQ(estado(), 5);
    const auto& doc = front->ultimoDocumento();
    const QString t = textos(doc);
    for (const char* esperado : {"MERCADO BOA VISTA LTDA", "PRODUTO 03", "2,50", "Valor total", "125,00", "Troco",
                                 "Consumidor: ", "CONSUMIDOR final", "Cnpj/Cpf: 123.456.789-09", "Número: 000123  Série: 001",
                                 "Consulte pela chave de acesso em     ( Via consumidor )"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    int figuras = 0;
    for (const auto& i : doc.pages.front().items)
        if (const auto* p = std::get_if<vk::report::PictureItem>(&i)) {
            ++figuras;
            // 300 units at an eighth of a millimetre are 37.5 mm.
            EXPECT_NEAR(p->rectMm.width(), 300 * 0.125, 0.01); // 250 in contingency
        }
    EXPECT_EQ(figuras, 1);
    // The QR picture lives only during the print.
    EXPECT_TRUE(QDir(vk::os::localPath(QStringLiteral("C:\\DriveVKQ"))).entryList({QStringLiteral("qrCodevkq*")}, QDir::Files).isEmpty());
    figura(doc, QStringLiteral("nfce_spooler.png"));

    // Puts the status back to 2; otherwise the mark of the successful print would still be there
    // at the end.
    memo(QStringLiteral("Linha_Url_Pesquisa:") + kQr);
    // The earlier PDF has to go, or its presence would look like a new print.
    QFile::remove(front->arquivoImpressao);
    // "Recibos" is only the beginning of an existing name, and a partial name is not accepted
    // here. Both copies are refused, hence two messages.
    imprime(QStringLiteral("SPOOLER"), QStringLiteral("Recibos"), true);
    EXPECT_EQ(mensagens.filter(QStringLiteral("Impressora: Recibos não foi localizada no Spooler do windows.")).size(), 2);
    EXPECT_FALSE(QFile::exists(front->arquivoImpressao));
    EXPECT_EQ(estado(), 2);
}

TEST_F(ReciboNfce, TheA4PageIsMarkedOnlyWhenPrintedFromItsPreview)
{
    documento(4, QStringLiteral("JOAO DA SILVA"), QStringLiteral("123.456.789-09"));
    vk::test::ScriptedDialogs dialogs;
    // The preview is closed without printing, so the document must stay at 2 even though a second
    // copy was asked for.
    dialogs.expect(QStringLiteral("Nfce")).click(QStringLiteral("btnFechar"));
    imprime(QStringLiteral("A4"), QString(), true);
    EXPECT_EQ(estado(), 2);
    ASSERT_TRUE(form->ultimoA4());
    // The composed page stays available after its preview has closed, which lets the text be
    // examined here.
    const QString t = textos(*form->ultimoA4());
    for (const char* esperado : {"MERCADO BOA VISTA LTDA   BOA VISTA", "PORTO ALEGRE-RS  cep: 90010-000 Fone: (51) 3333-4444",
                                 "PRODUTO 04", "2,50", "5,00", "Total de itens:\nValor total:", "4\n125,00", "Dinheiro:",
                                 "Consumidor: JOAO DA SILVA\nCNPJ/CPF: 123.456.789-09", "Número: 123   Série: 1",
                                 "Chave de Acesso: 4326.1211", "143260000012345 2026-12-14T10:11:12-03:00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    figura(*form->ultimoA4(), QStringLiteral("nfce_a4.png"));

    const QString pdf = folder() + QStringLiteral("/a4.pdf");
    // Presses the print button while the preview is showing, which brings up the print dialog
    // answered by the next line, and then closes the preview.
    dialogs.inspect([](QDialog& d) { static_cast<vk::report::PreviewWindow&>(d).btnImprimir->click(); }).click(QStringLiteral("btnFechar"));
    dialogs.fill(QStringLiteral("filename"), pdf).accept(); // the print dialog: to a file
    imprime(QStringLiteral("A4"), QString());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(estado(), 5);
}

// ---- the item check, the drawer and the extra documents ----

TEST_F(ReciboNfce, ItemTaxCheck)
{
    struct Caso {
        const char* icms;
        const char* pis;
        const char* cfop;
        const char* ncm;
        const char* unidade;
        const char* servico;
        double aIcms, aPis, aCofins;
        const char* problemas;
    };
    // Each row changes what is needed to bring out one message or a fixed sequence of them. For a
    // service ("T") the first rate is read as ISS: 5 passes and 0 is reported. A taxed PIS code
    // asks for both rates, so 0.65 for PIS alone still leaves the COFINS message.
    const Caso casos[] = {
        {"0102", "49", "5102", "22030000", "UN", "F", 0, 0, 0, ""},
        {"060", "49", "5102", "22030000", "UN", "F", 0, 0, 0, "\r\nCST de ICMS 060 com CFOP 5102 não permitido."},
        {"060", "49", "5405", "2203000", "UN", "F", 0, 0, 0, ""}, // a 7-digit NCM passes
        {"102", "49", "5102", "", "UN", "F", 0, 0, 0, "\r\nCST de ICMS 102 não permitido para NFC-e"}, // read as 2
        {"000", "49", "5102", "12", "UN", "F", 18, 0, 0, "\r\nCodigo NCM não permitido somente o gênero."},
        {"000", "49", "5102", "NCM", "UN", "F", 0, 0, 0, "\r\nAliquota de ICMS não informada."}, // no digits: not examined
        {"0102", "01", "5102", "", "UN", "F", 0, 0.65, 0, "\r\nCST de COFINS tributado sem aliquota informada."},
        {"0102", "01", "5102", "123456", "", "F", 0, 0, 0,
         "\r\nCodigo NCM = 123456, com formato inválido\r\nUnidade de venda não informada"
         "\r\nCST de PIS tributado sem aliquota informada.\r\nCST de COFINS tributado sem aliquota informada."},
        {"0102", "03", "5202", "", "UN", "F", 0, 0, 0,
         "\r\nCST de ICMS 0102 com CFOP 5202 não permitido.\r\nCFOP 5202 Inválido.\r\nCST de PIS/COFINS = 03 Inválido."},
        {"1401", "49", "5933", "", "UN", "T", 5, 0, 0, ""}, // a service
        {"", "49", "5102", "", "UN", "T", 0, 0, 0,
         "\r\nCódigo da lista de serviços não informado.\r\nAlíquota de ISS-QN não informada.\r\nCFOP 5102 Inválido para serviço."},
    };
    for (const Caso& c : casos) {
        // The "x" must disappear even when there is nothing to report, which shows that the result
        // is replaced and not added to.
        QString problemas = QStringLiteral("x");
        form->Testar_campo_dos_itens(QLatin1String(c.icms), QLatin1String(c.pis), QLatin1String(c.cfop), QLatin1String(c.ncm),
                                     QLatin1String(c.unidade), QLatin1String(c.servico), QString(), c.aIcms, c.aPis, c.aCofins,
                                     problemas);
        EXPECT_EQ(problemas, QString::fromUtf8(c.problemas)) << c.icms << " " << c.cfop << " " << c.ncm;
    }
}

TEST_F(ReciboNfce, DrawerCommandOnlyForGav)
{
    // The answer is 1 even for a word that is no command, so the return value proves nothing; the
    // drawer counter and the untouched port do.
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("gaveta"), QStringLiteral("COM3"), QStringLiteral("DARUMA")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("gaveta")), 0);
    EXPECT_TRUE(sim->chamadas(QStringLiteral("eBuscarPortaVelocidade_DUAL_DarumaFramework")).isEmpty());
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("GAV"), QStringLiteral("COM3"), QStringLiteral("DARUMA")), 1);
    EXPECT_EQ(sim->numero(QStringLiteral("gaveta")), 1);
    EXPECT_EQ(sim->valor(QStringLiteral("dual.porta")), "0"); // closed again
    EXPECT_EQ(form->MarcaImpressao, "DARUMA");
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("gav"), QStringLiteral("USB"), QStringLiteral("EPSON")), 1);
    // The counter runs on through the test: 2 is one opening for each of the two makes so far.
    EXPECT_EQ(sim->numero(QStringLiteral("gaveta")), 2);
    // On a page printer a small page goes out; a printer that cannot be opened does nothing.
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("gav"), QStringLiteral("Balcao"), QStringLiteral("SPOOLER")), 1);
    EXPECT_TRUE(textos(front->ultimoDocumento()).startsWith(QStringLiteral("... Gaveta ...")));
    sim->define(QStringLiteral("falha.desligada"), QStringLiteral("1"));
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("gav"), QStringLiteral("COM3"), QStringLiteral("BEMATECH")), 1);
    // The printer that is off also answers 1, and only the unchanged counter shows that no drawer
    // opened.
    EXPECT_EQ(sim->numero(QStringLiteral("gaveta")), 2);
}

TEST_F(ReciboNfce, ExtraDocumentStepsOnThePagePrinter)
{
    // Sends one step to the page printer. The steps depend on what earlier ones left behind, so
    // their order in this test matters.
    const auto passo = [this](const char* comando, const QStringList& valores = {}, const QString& impressora = QStringLiteral("Recibos 80mm")) {
        return form->Imprimir_Documento_Extra(QStringLiteral("SPOOLER"), impressora, QLatin1String(comando), valores);
    };
    // Nothing is drawn before the document is open.
    passo("Print", {"05", "ANTES", "+", "E"});
    passo("FECHAR");
    EXPECT_FALSE(QFile::exists(front->arquivoImpressao));
    // Fonts and pictures act whether or not a document is open.
    passo("FONTE", {"12", "negrito"});
    const int antes = form->LinhaNFCe();
    passo("IMAGEM", {"", "c:\\nao\\existe.bmp"});
    // The missing picture raises no error and still takes up its 160 units of height.
    EXPECT_EQ(form->LinhaNFCe(), antes + 160);

    // The answer is false although the document did open; DocumentoAberto is what tells.
    EXPECT_FALSE(passo("Abrir"));
    EXPECT_TRUE(form->DocumentoAberto);
    // Opening moves the position back to 10, whatever the font and picture steps did before it.
    EXPECT_EQ(form->LinhaNFCe(), 10);
    passo("PRINT", {"05", "RECIBO DE PAGAMENTO", "+", "C", "400", "R$ 17,50", "+", "D"});
    // A position or font size that is not a number throws, but the document stays open and can be
    // finished.
    EXPECT_THROW(passo("PRINT", {"5x", "X", "+", "E"}), vk::core::ConversionError);
    EXPECT_THROW(passo("FONTE", {"grande"}), vk::core::ConversionError);
    passo("FECHAR");
    EXPECT_FALSE(form->DocumentoAberto);
    EXPECT_TRUE(QFile::exists(front->arquivoImpressao));
    const QString t = textos(front->ultimoDocumento());
    // Comparing the whole text shows that neither the print before the opening nor the failed one
    // left anything on the page. The closing adds the rule of 65 underscores.
    EXPECT_EQ(t, QStringLiteral("RECIBO DE PAGAMENTO\nR$ 17,50\n") + QString(65, QLatin1Char('_')));

    // An unknown printer is told, and nothing prints on whichever printer is current.
    QFile::remove(front->arquivoImpressao);
    passo("ABRIR", {}, QStringLiteral("Matricial"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Impressora: Matricial não foi localizada no Spooler do windows.")});
    // After the refused opening these steps must be ignored, not sent to the printer chosen
    // earlier.
    passo("PRINT", {"05", "NADA", "+", "E"});
    passo("FECHAR");
    EXPECT_FALSE(QFile::exists(front->arquivoImpressao));
    // The printer chosen in the print dialog (none of the system's here: the current stays).
    vk::test::ScriptedDialogs dialogs;
    // The answer is queued first because the call below waits on the dialog.
    dialogs.accept();
    QString escolhida;
    form->Setup_de_impressora(escolhida);
    EXPECT_EQ(escolhida, QStringLiteral("Recibos 80mm"));
    // The global pointer refers to the form currently alive, the one made by the fixture.
    EXPECT_EQ(frmPrintNFC_E, form.get());
    // A cancelled document never goes out.
    passo("ABRIR");
    passo("PRINT", {"05", "CANCELADO", "+", "E"});
    passo("CANCELA");
    // The file was removed above, so its absence shows that cancelling discarded the page.
    EXPECT_FALSE(QFile::exists(front->arquivoImpressao));
}

TEST_F(ReciboNfce, ExtraDocumentOnTheNfcePrinterUsesTheLastMake)
{
    // The command does nothing on the printer, but the call records the make, which Open_nfce then
    // uses since it receives only a port.
    EXPECT_EQ(form->Imprimir_comandos_NFC_E(QStringLiteral("nada"), QString(), QStringLiteral("DARUMA")), 1);
    ASSERT_TRUE(form->Open_nfce(QStringLiteral("COM3")));
    // Clears what the opening sent, so that the list below holds the document's own texts alone.
    sim->limpaChamadas();
    form->Imprimir_Documento_Extra(QStringLiteral("DARUMA"), QString(), QStringLiteral("print"),
                                   {"05", "LINHA 1", "+", "E", "10", "LINHA 2", "+", "C"});
    form->Imprimir_Documento_Extra(QStringLiteral("DARUMA"), QString(), QStringLiteral("FECHAR"), {});
    // Each group of four goes out as a text of its own, centred only for "C". The closing adds the
    // drawer and cut tags and then closes the port.
    EXPECT_EQ(envios(QStringLiteral("DARUMA")),
              (QStringList{"<c>LINHA 1</c>", "<ce><c>LINHA 2</c></ce>", "<g></g>", "<gui></gui>"}));
    EXPECT_EQ(sim->valor(QStringLiteral("dual.porta")), "0");
}

} // namespace
