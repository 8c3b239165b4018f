// The graphic layouts of the assistance model, read back from their PDF text: the quotation
// (discount, validity, status with the file card, the product captions only where there is
// data, the customer's identity for a person) and its production copy without values; the
// order (surcharge, instalments, footer text only when its row exists); the compact layout and
// two compact copies on one page; the e-mail's PDF made by the engine; a logo that does not
// load stops the print. The pages are written beside the test program as PNGs.
#include "OrdemFixture.h"

#include <platform/report/PageRenderer.h>
#include <service/LayoutOrdem.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/support/ReportFiles.h>
#include <tests/support/ScriptedDialogs.h>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using namespace vk::os;

class LayoutOrdemTeste : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so this check
        // keeps the settings from being written to a fixture that is not ready.
        if (HasFatalFailure()) return;
        // These two settings together select the assistance layout; with MECANICA the same model
        // would be graphic but without a layout.
        ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("ASSISTENCIA"));
        ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO GRAFICO"));
        // The customer is a person (TIPOCLI 'F') with both an identity and an IE, so the tests can
        // tell which of the two is printed: 7788990 must appear and ISENTO must not.
        rec(QStringLiteral("UPDATE CLIENTES SET CPF = '123.456.789-09', TIPOCLI = 'F', IDENTIDADE = '7788990', IE = 'ISENTO', "
                           "ENDERECO = 'RUA DAS FLORES 10', BAIRRO = 'CENTRO', CIDADE = 'PASSO FUNDO', UF = 'RS', FONE1 = '3333-1111' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The context borrows the dialogs and functions that the fixture owns, so no window built on
    // it may outlive the fixture.
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    // An order of one product line (2 x 50.00) with the assistance product's name and series
    // only, its total and discount or surcharge as given.
    void ordem(int n, int status, const char* acre, const char* total)
    {
        Ordem o = novaOrdem(n, status, {{1, "2", "50"}});
        o.cab.servicos = QStringLiteral("TROCAR TELA");
        ASSERT_TRUE(grava(o));
        // Written straight to the row after the save, so the total is whatever the test passes and
        // is not worked out. MARCA and MODELO are NULL to leave their captions out. The second
        // line of ACESS_ORD is printed as the payment conditions and the third as the warranty.
        sql(QStringLiteral("UPDATE ORDEM_SERVICO SET NOM_VEI = 'TV 42 POLEGADAS', NRO_SERIE = 'SN-9', MARCA = NULL, MODELO = NULL, OBS = NULL, "
                           "DESC_ACRE = %1, TOT_ORD = %2, DATA_VENC = '2026-12-20', COD_FICHA = 'F12', HORA_ABE = '08:30', "
                           "ACESS_ORD = 'X' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'A VISTA' || ASCII_CHAR(13) || ASCII_CHAR(10) || '90 DIAS' "
                           "WHERE COD_ORD = %3")
                .arg(QLatin1String(acre), QLatin1String(total))
                .arg(n));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The PDF text of a layout; the first page also as a PNG.
    QString texto(const vk::report::Document& d, const QString& nome)
    {
        const QString pdf = QDir(folder()).filePath(nome + QStringLiteral(".pdf"));
        // EXPECT and not ASSERT, because ASSERT works only in functions that return void.
        EXPECT_TRUE(vk::report::writePdf(d, pdf));
        QDir().mkpath(QStringLiteral("janelas_1366x768"));
        // The picture goes to a folder under the working directory and stays after the run, while
        // the PDF lies in the test's own folder.
        EXPECT_TRUE(vk::report::pageImage(d, 0, 1.0).save(QStringLiteral("janelas_1366x768/") + nome + QStringLiteral(".png")));
        return vk::test::pdfText(pdf);
    }
    QList<vk::report::Document> imprime(const QString& operacao = QStringLiteral("os_print"), int n = 5)
    {
        QList<vk::report::Document> docs;
        // Each call builds a new window, so settings changed between two calls count for the next
        // print.
        TFrmOrdemServico_v2_Print w(ctx());
        // The two callbacks catch what the window would show or send, so a print leaves documents
        // to inspect. An empty list means that nothing was printed.
        w.mostraLayout = [&docs](const vk::report::Document& d) { docs << d; };
        w.enviaPdf = [this](const QString& pdf) { pdfEnviado = pdf; };
        // Neither FormActivate nor ImprimeOS takes a number; this call is how the window learns
        // which order to print.
        w.Seleciona_Os(n);
        w.FormActivate();
        w.ImprimeOS(operacao);
        return docs;
    }
    // Filled only through the enviaPdf callback, so it stays empty until an operation hands over a
    // PDF.
    QString pdfEnviado;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(LayoutOrdemTeste, TheQuotationAndItsProductionCopy)
{
    // Status 1 makes it a quotation, and a negative DESC_ACRE is a discount: 2 x 50.00 = 100.00,
    // less 5.00, gives the 95.00 passed as total.
    ordem(5, 1, "-5", "95");
    QList<vk::report::Document> docs = imprime();
    ASSERT_EQ(docs.size(), 1);
    const QString t = texto(docs[0], QStringLiteral("LayoutOrcamento_OS"));
    // The discount keeps its minus sign beside its caption, and the products' total (100,00) is
    // printed apart from the quotation's (95,00).
    for (const char* s : {"ORÇAMENTO", "Validade:", "20/12/2026", "Status: Orçamento", "Ficha: F12", "Desconto:", "-5,00",
                          "Total do orçamento:", "95,00", "Cliente:", "JOAO DA SILVA", "Cpf / Cnpj:", "123.456.789-09", "IE / RG:", "7788990",
                          "Produto:", "TV 42 POLEGADAS", "Nº de Serie:", "SN-9", "Serviços a efetuar", "TROCAR TELA", "Produtos",
                          "Valor unitário", "50,00", "Total produtos", "100,00", "Condições de Pagamento:", "A VISTA", "Garantia:", "90 DIAS",
                          "NOME E ASSINATURA DO CLIENTE", "PASSO FUNDO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Empty product data: no caption; the order layout's own texts are not there.
    for (const char* s : {"Marca:", "Modelo:", "Hora:", "Total da ordem", "Previsão de atendimento:", "ISENTO"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;

    // The production copy comes second, without values.
    ajuste(QStringLiteral("chkOrdemProducao"), QStringLiteral("SIM"));
    docs = imprime();
    ASSERT_EQ(docs.size(), 2);
    const QString p = texto(docs[1], QStringLiteral("LayoutOrcamentoProducao_OS"));
    // The caption of the total stays in the production copy; only the amount beside it goes, as
    // the next loop checks with 95,00.
    for (const char* s : {"ORÇAMENTO", "Total do orçamento:", "TV 42 POLEGADAS", "Produtos", "Quantidade"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(s))) << s << "\n" << p.toStdString();
    for (const char* s : {"Desconto:", "-5,00", "95,00", "50,00", "Valor unitário", "Subtotal", "100,00"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(s))) << s << "\n" << p.toStdString();
}

TEST_F(LayoutOrdemTeste, TheOrderWithSurchargeInstalmentsAndFooter)
{
    // A positive DESC_ACRE is a surcharge: 100.00 + 7.50 = 107.50.
    ordem(6, 2, "7.5", "107.5");
    // This text replaces the caption of the surcharge; the discount's caption must not appear with
    // it.
    ajuste(QStringLiteral("edtDescicaoAcres"), QStringLiteral("Taxa de entrega:"));
    ajuste(QStringLiteral("chkMemoOS_Ass"), QStringLiteral("SIM"));
    // Ticked without its text row: no footer.
    QList<vk::report::Document> docs = imprime(QStringLiteral("os_print"), 6);
    ASSERT_EQ(docs.size(), 1);
    QString t = texto(docs[0], QStringLiteral("LayoutOrdem_OS"));
    for (const char* s : {"ORDEM DE SERVIÇO", "Hora:", "08:30", "Status: Em Serviço", "Taxa de entrega:", "7,50", "Total da ordem de serviço:",
                          "107,50", "Nome e Assinatura do cliente", "Cpf: _______._______._______-______"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    for (const char* s : {"Validade:", "Desconto:", "GARANTIA DE 90 DIAS"}) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;

    // With the box already ticked, writing this row is the only change before the next print, so
    // the footer found there comes from it.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MEMOOS_ASS"), QStringLiteral("GARANTIA DE 90 DIAS CONTRA DEFEITOS DE MONTAGEM"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    docs = imprime(QStringLiteral("os_print"), 6);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(texto(docs[0], QStringLiteral("LayoutOrdemRodape_OS")).contains(QStringLiteral("GARANTIA DE 90 DIAS CONTRA DEFEITOS")));

    // The instalment text of the order layout, as the window builds it.
    DadosLayout d = dadosLayout(*aplicativo, *receber, 6, {});
    // Two instalments of 53.75 make up the order's 107.50. The text is put into the data by hand
    // and the layout is called without a window.
    d.textoParcelas = textoParcelas({{1, QDate(2027, 1, 5), vk::Decimal::parse(QStringLiteral("53.75"))},
                                     {2, QDate(2027, 2, 5), vk::Decimal::parse(QStringLiteral("53.75"))}},
                                    {});
    t = texto(layoutOrdem(ModeloLayout::Ordem, d), QStringLiteral("LayoutOrdemParcelas_OS"));
    EXPECT_TRUE(t.contains(QStringLiteral("05/01/2027"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 53,75"))) << t.toStdString();
    OpcoesLayout producao;
    producao.producao = true;
    // The same data with the production option: instalments are values too and must vanish from
    // that copy.
    EXPECT_FALSE(texto(layoutOrdem(ModeloLayout::Ordem, d, producao), QStringLiteral("LayoutOrdemProducao_OS")).contains(QStringLiteral("53,75")));
}

TEST_F(LayoutOrdemTeste, CompactAndTwoCompactCopiesOnOnePage)
{
    ordem(5, 2, "0", "100");
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO FORM MOD 03"));
    QList<vk::report::Document> docs = imprime();
    ASSERT_EQ(docs.size(), 1);
    // 210 x 148 mm is A5 lying on its side, half of an A4 sheet, which is why two copies fit on
    // one page.
    EXPECT_EQ(docs[0].pageSizeMm, QSizeF(210, 148));
    QString t = texto(docs[0], QStringLiteral("LayoutCompacto_OS"));
    for (const char* s : {"Ordem de Serviço", "Número:", "Data:", "Total da ordem de serviço", "100,00", "NOME E ASSINATURA DO CLIENTE",
                          "Data de Saida:", "Produto:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The expiry date is set in the row, but an order must not show it, and a DESC_ACRE of 0
    // prints no discount caption.
    for (const char* s : {"Status:", "Email:", "Contato:", "Validade:", "Desconto:"}) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;

    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO FORM MOD 04"));
    docs = imprime();
    ASSERT_EQ(docs.size(), 1);
    // The counts below run over the text of the whole PDF, so only this check proves that both
    // copies share a page.
    ASSERT_EQ(docs[0].pageCount(), 1);
    t = texto(docs[0], QStringLiteral("LayoutCompactoDuplo_OS"));
    EXPECT_EQ(t.count(QString::fromUtf8("Total da ordem de serviço")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("NOME E ASSINATURA DO CLIENTE")), 2);
    // The quotation's compact copy: its title, caption and validity.
    DadosLayout d = dadosLayout(*aplicativo, *receber, 5, {});
    // Order 5 has status 2; the flag passed here, not the stored status, selects the quotation's
    // texts.
    t = texto(layoutCompactoDuplo(d, true), QStringLiteral("LayoutCompactoOrcamento_OS"));
    EXPECT_EQ(t.count(QString::fromUtf8("Total do Orçamento")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("20/12/2026")), 2);

    // The e-mail: one compact copy in a PDF of the engine's own, handed to the mail form.
    imprime(QStringLiteral("os_email"));
    // The model is still the one with two copies, so the single total found in this PDF shows that
    // the e-mail does not follow the printed form.
    ASSERT_FALSE(pdfEnviado.isEmpty());
    EXPECT_EQ(vk::test::pdfText(pdfEnviado).count(QString::fromUtf8("Total da ordem de serviço")), 1);
}

TEST_F(LayoutOrdemTeste, ALogoThatDoesNotLoadStopsThePrint)
{
    ordem(5, 2, "0", "100");
    QImage img;
    QString erro;
    // An empty path is a success with a null image: having no logo set is no error and must not
    // stop a print.
    EXPECT_TRUE(carregaImagem(QString(), img, erro));
    EXPECT_TRUE(img.isNull());
    const QString ruim = QDir(folder()).filePath(QStringLiteral("logo.png"));
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and has a picture's extension, so the load fails on its content and not on a
    // missing file.
    f.write("not a picture");
    f.close();
    EXPECT_FALSE(carregaImagem(ruim, img, erro));
    EXPECT_TRUE(erro.contains(ruim));

    configGeral->GravaTextoDuasChaves(QStringLiteral("edtImagemOS1"), QStringLiteral("edtImagemOS2"), ruim);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The message kept from the direct call is the one the window must show, so both go through
    // the same check of the picture.
    dialogs.expect(erro).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(imprime().isEmpty());
    // Without this a print that stopped silently would pass, since its list of documents is empty
    // as well.
    EXPECT_EQ(dialogs.pending(), 0);

    // A logo that loads: the page shows it, the texts stay.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString bom = QDir(folder()).filePath(QStringLiteral("logo_bom.png"));
    ASSERT_TRUE(logo.save(bom));
    configGeral->GravaTextoDuasChaves(QStringLiteral("edtImagemOS1"), QStringLiteral("edtImagemOS2"), bom);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The large logo setting may change the size but not the number of pictures: one in both
    // cases.
    for (const char* grande : {"NAO", "SIM"}) {
        ajuste(QStringLiteral("chkLogoGrande"), QLatin1String(grande));
        const QList<vk::report::Document> docs = imprime();
        ASSERT_EQ(docs.size(), 1);
        int figuras = 0;
        // Page items are a variant; the test for a picture gives 0 or 1, so the sum is the number
        // of pictures on the page.
        for (const auto& i : docs[0].pages[0].items) figuras += std::holds_alternative<vk::report::PictureItem>(i);
        EXPECT_EQ(figuras, 1) << grande;
        EXPECT_TRUE(texto(docs[0], QStringLiteral("LayoutOrdemLogo_%1").arg(QLatin1String(grande))).contains(QStringLiteral("JOAO DA SILVA")));
    }
    // The order's photo beside the customer when its file is there; "NAO" or a missing file
    // prints without it.
    QImage foto(80, 80, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    const QString arquivoFoto = QDir(folder()).filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(foto.save(arquivoFoto));
    // The logo that loads is still set, so the counts include it: 2 is logo and photo, 1 the logo
    // alone.
    for (const auto& [valor, figuras] : {std::pair{arquivoFoto, 2}, std::pair{QStringLiteral("NAO"), 1},
                                         std::pair{QDir(folder()).filePath(QStringLiteral("nenhuma.png")), 1}}) {
        // The path goes in as a bound value, so no character in it can disturb the SQL text.
        sql(QStringLiteral("UPDATE ORDEM_SERVICO SET FOTO = :f WHERE COD_ORD = 5"), {{QStringLiteral("f"), valor}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        const QList<vk::report::Document> docs = imprime();
        ASSERT_EQ(docs.size(), 1);
        int n = 0;
        for (const auto& i : docs[0].pages[0].items) n += std::holds_alternative<vk::report::PictureItem>(i);
        EXPECT_EQ(n, figuras) << valor.toStdString();
        if (figuras == 2) EXPECT_TRUE(texto(docs[0], QStringLiteral("LayoutOrdemFoto_OS")).contains(QStringLiteral("TV 42 POLEGADAS")));
    }
}

TEST(LayoutOrdemRegras, StatusTextAndSummaryHeights)
{
    EXPECT_EQ(statusLayout(1, QString()), QString::fromUtf8("Status: Orçamento"));
    // The card's part appears only when there is a card, and its blanks are trimmed: " 77 " prints
    // as 77.
    EXPECT_EQ(statusLayout(5, QStringLiteral(" 77 ")), QStringLiteral("Status: Garantia em Andamento  Ficha: 77"));
    EXPECT_EQ(statusLayout(6, QString()), QStringLiteral("Status: Garantia Pronta"));
    // The order's summary is taller than the quotation's by 35 without the flag (185 against 150)
    // and by 40 with it (270 against 230), so the four heights are checked one by one.
    EXPECT_EQ(alturaResumoPx(ModeloLayout::Orcamento, false), 150);
    EXPECT_EQ(alturaResumoPx(ModeloLayout::Ordem, false), 185);
    EXPECT_EQ(alturaResumoPx(ModeloLayout::Orcamento, true), 230);
    EXPECT_EQ(alturaResumoPx(ModeloLayout::Ordem, true), 270);
}

// A long item list runs onto further pages: the column header with the number on every page,
// the title on the first only, the summary after the last row.
TEST(LayoutOrdemRegras, ALongItemListRunsOntoFurtherPages)
{
    DadosLayout d;
    // The data is made by hand with just these columns, so the layout must also cope with rows
    // that lack the others.
    d.ordem = {{QStringLiteral("COD_ORD"), 77}, {QStringLiteral("STATUS_ORD"), 2}, {QStringLiteral("TOT_ORD"), QStringLiteral("1234.5")}};
    d.cliente = {{QStringLiteral("CODIGO"), 7}, {QStringLiteral("NOME"), QStringLiteral("JOAO DA SILVA")}};
    // Only description and subtotal are filled; 10,00 on each row cannot be mistaken for the
    // total, 1.234,50, that the page checks look for.
    for (int i = 1; i <= 120; ++i) d.itens << LinhaItem{{}, {}, QStringLiteral("SERVICO %1").arg(i), {}, {}, QStringLiteral("10,00")};
    for (ModeloLayout m : {ModeloLayout::Ordem, ModeloLayout::Compacto}) {
        const vk::report::Document doc = layoutOrdem(m, d);
        // Created inside the loop, so each model writes to a fresh folder that is removed at the
        // end of its pass.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("longa.pdf"));
        ASSERT_TRUE(vk::report::writePdf(doc, pdf));
        const QList<QStringList> paginas = vk::test::pdfPages(pdf);
        // The compact page is shorter, so the same 120 rows must take at least three pages there
        // against two.
        ASSERT_GE(paginas.size(), m == ModeloLayout::Ordem ? 2 : 3);
        ASSERT_EQ(paginas.size(), doc.pageCount());
        QString todas;
        for (int i = 0; i < paginas.size(); ++i) {
            const QString t = paginas[i].join(u'\n');
            todas += t;
            EXPECT_TRUE(t.contains(QString::fromUtf8("Número:"))) << i;
            // The search heeds case and the two layouts write their title differently, so each
            // model needs its own text. It must be found on page 0 and on no other.
            EXPECT_EQ(t.contains(m == ModeloLayout::Ordem ? QString::fromUtf8("ORDEM DE SERVIÇO") : QString::fromUtf8("Ordem de Serviço")), i == 0) << i;
            // The total stands for the summary: finding it on the last page alone shows that it
            // was neither repeated nor printed before the rows ended.
            EXPECT_EQ(t.contains(QStringLiteral("1.234,50")), i == paginas.size() - 1) << i;
        }
        // The line break or blank after the number matters: without it "SERVICO 1" would also be
        // found in "SERVICO 10" and a lost row would go unnoticed.
        for (int i = 1; i <= 120; ++i) EXPECT_TRUE(todas.contains(QStringLiteral("SERVICO %1\n").arg(i)) || todas.contains(QStringLiteral("SERVICO %1 ").arg(i))) << i;
    }
}

} // namespace
