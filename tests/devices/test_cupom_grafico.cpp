// The graphic coupon of layouts 21 and 22, built from stored sales.
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/report/PageRenderer.h>
#include <tests/support/BusinessFixture.h>
#include <tests/support/ReportFiles.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// The sales below are stored under this date, and it is part of what finds them: asking for the
// same coupon one day later gives no document.
const QDate kData(2026, 12, 14);

// Stores whole sales with venda(), lets the class under test build the coupon from them, and reads
// the result back through textos(). The page size is checked on the document itself.
class CupomGrafico : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        receber->dtmConectBanco(true);
    }
    // A stored sale of `itens` items; a credit sale when `prazo`.
    void venda(int numero, int itens, int cliente, bool prazo = false)
    {
        // Products are shared between the sales of one test, so each is created only when its code
        // is not there yet. After a sale of 15 items, one of 16 adds just product 16.
        for (int i = 1; i <= itens; ++i) {
            if (valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", i}}).toInt() == 0) {
                produto(i, 10);
                sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'UN', NOM_MER = :n WHERE COD_RED = :c"),
                    {{"n", QStringLiteral("PRODUTO %1").arg(i)}, {"c", i}});
            }
            // Each item is 2 x 10,00 = 20,00. Only item 1 has another list price (12,50 in
            // VLR_UNI_O), which lets a test tell the items sold at list price from the one that
            // was not.
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, VLR_UNI_O, SUB_TOT, COMPL_ADC) "
                               "VALUES (:n, 1, :d, :i, :i, 2, 10.00, :o, 20.00, '')"),
                {{"n", numero}, {"d", kData}, {"i", i}, {"o", i == 1 ? 12.50 : 10.00}});
        }
        // The totals follow from the item count: 3 items give 60,00, paid with 65,00 and 5,00 of
        // change. Customer 0 gets no name, but the document and address are stored all the same,
        // so a coupon without those labels leaves them out because of the code and not for want of
        // data.
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, NOM_CLI, CPF_CLI, END_CLI, CID_CLI, "
                           "VLR_PRO, SUB_TOT, VLR_DES, VLR_ACR, VLR_FRETE, VLR_PAG, VLR_TRO, VLR_PAG2, VLR_CRE_USADO, FORMA_PAG, OPERADOR, OBS_1) "
                           "VALUES (:n, 1, :d, '10:30:00', :c, :nome, '123.456.789-09', 'RUA DAS FLORES, 10', 'PORTO ALEGRE', "
                           ":t, :t, 0, 0, 0, :p, :troco, 0, 0, :f, 'MARIA', 'ENTREGAR DE MANHA')"),
            {{"n", numero}, {"d", kData}, {"c", cliente}, {"nome", cliente ? QStringLiteral("ANA SOUZA") : QString()},
             {"t", itens * 20.0}, {"p", itens * 20.0 + 5}, {"troco", 5.0},
             {"f", prazo ? QStringLiteral("VENDA A PRAZO") : QStringLiteral("DINHEIRO")}});
        // A failed ASSERT leaves this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Gathers the texts of all pages, one per line, in the order the items stand in the document.
    // Lines and pictures are passed over. A phrase is found only if it was printed as one text
    // item, since items are joined by a line break.
    static QString textos(const vk::report::Document& doc)
    {
        QStringList t;
        for (const auto& p : doc.pages)
            for (const auto& item : p.items)
                if (const auto* ti = std::get_if<vk::report::TextItem>(&item)) t << ti->text;
        return t.join('\n');
    }
    // Saves the first page as a picture in a folder beside the test program, to be looked at by
    // eye; no test reads it back.
    void figura(const vk::report::Document& doc, const QString& nome)
    {
        const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
        QDir().mkpath(pasta);
        vk::report::pageImage(doc, 0, 1.0).save(pasta + QLatin1Char('/') + nome);
    }
};

TEST_F(CupomGrafico, Layout21GrowsToAFullPageAfterFifteenItems)
{
    // The two sales stand on either side of the limit: 15 items still fit the short page, 16 do
    // not.
    venda(57, 15, 0);
    venda(58, 16, 0);
    TqrpCupomGrafico cupom(contexto());
    auto docs = cupom.montaCupom(21, 57, 1, kData, 0);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(cupom.ItensVenda, 15);
    EXPECT_EQ(docs[0].pageSizeMm.height(), 148);
    EXPECT_EQ(docs[0].pageCount(), 1);
    figura(docs[0], QStringLiteral("cupom_grafico_21.png"));
    docs = cupom.montaCupom(21, 58, 1, kData, 0);
    EXPECT_EQ(docs[0].pageSizeMm.height(), 297);
    // The limit is a setting, read again at each build: with 20 allowed, the same 16 items return
    // to the 148 mm page on the same object.
    ajuste(QStringLiteral("edtItensMod21"), QStringLiteral("20"));
    EXPECT_EQ(cupom.montaCupom(21, 58, 1, kData, 0)[0].pageSizeMm.height(), 148);
    // A layout number that is neither 21 nor 22 answers with an empty list, as does a sale that is
    // not found.
    EXPECT_TRUE(cupom.montaCupom(19, 58, 1, kData, 0).empty());
    EXPECT_TRUE(cupom.montaCupom(21, 58, 1, kData.addDays(1), 0).empty()); // another day's sale
}

TEST_F(CupomGrafico, CustomerLabelsPrintOnlyWithACustomerCode)
{
    // The two sales differ only in the customer, 0 against 31, so a difference in the labels can
    // come from nothing else.
    venda(57, 2, 0);
    venda(58, 2, 31);
    TqrpCupomGrafico cupom(contexto());
    for (int modelo : {21, 22}) {
        SCOPED_TRACE(modelo);
        const QString sem = textos(cupom.montaCupom(modelo, 57, 1, kData, 0)[0]);
        EXPECT_FALSE(sem.contains(QStringLiteral("Endereço:")));
        EXPECT_FALSE(sem.contains(QStringLiteral("Cnpj / Cpf:")));
        // The last argument is 0 for this sale too, so the customer lines follow the code stored
        // with the sale and not that argument.
        const QString com = textos(cupom.montaCupom(modelo, 58, 1, kData, 0)[0]);
        EXPECT_TRUE(com.contains(QStringLiteral("Cliente: 31 - ANA SOUZA")));
        EXPECT_TRUE(com.contains(QStringLiteral("Endereço: RUA DAS FLORES, 10")));
        EXPECT_TRUE(com.contains(QStringLiteral("Cnpj / Cpf: 123.456.789-09")));
    }
    // The list price shows only where the item was sold for another; both messages empty
    // leave the document number alone on the message line.
    const QString t = textos(cupom.montaCupom(21, 57, 1, kData, 0)[0]);
    // Both items were sold at 10,00, but only item 1 has the list price 12,50, hence exactly one
    // occurrence.
    EXPECT_EQ(t.count(QStringLiteral("12,50")), 1);
    EXPECT_EQ(cupom.L6, QStringLiteral("  ( Nº Documento: 57 )"));
}

TEST_F(CupomGrafico, ACreditSaleListsItsDownPaymentAndInstalments)
{
    venda(57, 3, 31, true);
    // The down payment is a title already received, the instalments are titles still to receive.
    // Both are tied to the sale by the customer and by the title text '57 - 1'.
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, NUMERO_CX, VLR_PAG) VALUES (31, '57 - 1', 1, 1, 15.00)"));
    // Seventeen instalments, one more than is listed. They fall due monthly from 10/01/27, so
    // number 13 is due on 10/01/28 and number 16 on 10/04/28.
    for (int p = 1; p <= 17; ++p)
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, NUMERO_CX, DATA_VEN, VLR_PAR) "
                           "VALUES (31, '57 - 1', :p, 1, :d, 2.50)"),
            {{"p", p}, {"d", QDate(2027, 1, 10).addMonths(p - 1)}});
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, NUMERO_CX, DATA_VEN, VLR_PAR) "
                       "VALUES (99, '57 - 1', 1, 1, '2027-01-10', 99.00)")); // another customer's title
    TqrpCupomGrafico cupom(contexto());
    const auto docs21 = cupom.montaCupom(21, 57, 1, kData, 31);
    // The down payment takes the first place of the first line and instalment 1 follows it there,
    // padded to a fixed width so that the columns line up.
    EXPECT_TRUE(cupom.linhasParcelas.at(0).startsWith(QStringLiteral("( 01 Entrada  = 15,00      ) 01-10/01/27 = 2,50     | ")));
    EXPECT_TRUE(cupom.linhasParcelas.at(3).contains(QStringLiteral("16-10/04/28 = 2,50")));
    // The list stops at instalment 16; the seventeenth is dropped. The title of customer 99 has
    // the same number, so 99,00 would show up here if the titles were sought without the customer.
    EXPECT_FALSE(cupom.linhasParcelas.join(' ').contains(QStringLiteral("17-")));
    EXPECT_FALSE(cupom.linhasParcelas.join(' ').contains(QStringLiteral("99,00")));
    EXPECT_TRUE(cupom.L1.startsWith(QStringLiteral("Declaro que recebi")));
    EXPECT_TRUE(cupom.L4.contains(QStringLiteral("12-")));
    const QString t21 = textos(docs21[0]);
    EXPECT_FALSE(t21.contains(QStringLiteral("13-10/01/28"))); // layout 21 lists instalments 1 to 12
    EXPECT_TRUE(t21.contains(QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA.")));

    const auto docs22 = cupom.montaCupom(22, 57, 1, kData, 31);
    // In layout 22 the four instalment lines take places 2 to 5 of the notes and the
    // acknowledgement of the debt comes right after them, at 6.
    EXPECT_EQ(cupom.memoObservacoes.at(5), cupom.linhasParcelas.at(3));
    EXPECT_TRUE(cupom.memoObservacoes.at(6).startsWith(QStringLiteral("Reconheco a VENDA A PRAZO")));
    EXPECT_TRUE(textos(docs22[0]).contains(QStringLiteral("16-10/04/28")));
    // The captions and the values are two parallel lists printed side by side, so they must keep
    // the same length and order: the empty caption stands beside the dashes.
    EXPECT_EQ(cupom.memoPgtos, QStringList({"Total:", "", "Valor Pago:", "Troco:"}));
    EXPECT_EQ(cupom.memoValores, QStringList({"60,00", "----------", "65,00", "5,00"}));
    EXPECT_EQ(docs22[0].pageSizeMm.height(), 140);
    figura(docs22[0], QStringLiteral("cupom_grafico_22.png"));

    // A credit sale whose titles are not found leaves the lines empty.
    venda(58, 1, 31, true);
    // Built on the object that has just shown sale 57: the lines must be emptied for the new sale,
    // or the instalments of the former one would be printed on it.
    cupom.montaCupom(22, 58, 1, kData, 31);
    EXPECT_TRUE(cupom.memoObservacoes.at(2).isEmpty());
    EXPECT_TRUE(cupom.memoObservacoes.at(6).isEmpty());
}

TEST_F(CupomGrafico, TheExpeditionCopyShowsNoAmounts)
{
    venda(57, 2, 31);
    // With this setting each sale gives two documents, the coupon first and the expedition copy
    // second.
    ajuste(QStringLiteral("chkExpedicao"), QStringLiteral("SIM"));
    for (int modelo : {21, 22}) {
        SCOPED_TRACE(modelo);
        TqrpCupomGrafico cupom(contexto());
        const auto docs = cupom.montaCupom(modelo, 57, 1, kData, 0);
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_TRUE(textos(docs[0]).contains(QStringLiteral("20,00")));
        const QString exped = textos(docs[1]);
        EXPECT_TRUE(exped.contains(QStringLiteral("P  E D I D O  EXPEDIÇÃO")));
        EXPECT_TRUE(exped.contains(QStringLiteral("PRODUTO 2")));
        // The item price (10,00), the item subtotal (20,00) and the sale total (40,00) must all be
        // gone, and with them the captions that would stand beside an amount.
        for (const char* valor : {"20,00", "10,00", "40,00", "Total:", "Forma de Pagamento", "Unitário"})
            EXPECT_FALSE(exped.contains(QString::fromUtf8(valor))) << valor;
    }
    // Printed to PDF files, the copy beside the sale's.
    const QString pdf = QDir(folder()).filePath(QStringLiteral("cupom.pdf"));
    QString erro;
    // The setting is still on, so one call writes two files: the sale to the path given, and the
    // copy to the same folder with "_expedicao" put before the extension.
    ASSERT_TRUE(ImprimeCupomGrafico(contexto(), 21, false, 57, 1, kData, 0, pdf, &erro)) << erro.toStdString();
    EXPECT_TRUE(vk::test::pdfText(pdf).contains(QStringLiteral("PRODUTO 1")));
    EXPECT_TRUE(vk::test::pdfText(QDir(folder()).filePath(QStringLiteral("cupom_expedicao.pdf"))).contains(QStringLiteral("EXPEDIÇÃO")));
}

TEST_F(CupomGrafico, AContractAskedForButMissingPrintsNothing)
{
    venda(57, 1, 31);
    ajuste(QStringLiteral("chkContratodom"), QStringLiteral("SIM"));
    TqrpCupomGrafico cupom(contexto());
    // The missing contract text holds back the coupon too, not just the contract: the list comes
    // back empty although the sale exists.
    EXPECT_TRUE(cupom.montaCupom(22, 57, 1, kData, 0).empty());
    // One placeholder is written in small letters and the other in capitals; both must be
    // replaced, by the customer's name and the sale number.
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MEMOCONTRATO"), QStringLiteral("Eu, <nomecliente>, pedido <NROPEDIDO>."));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto docs = cupom.montaCupom(22, 57, 1, kData, 0);
    ASSERT_EQ(docs.size(), 1u);
    // With the contract the page is 297 mm high, even for a single item.
    EXPECT_EQ(docs[0].pageSizeMm.height(), 297);
    EXPECT_TRUE(textos(docs[0]).contains(QStringLiteral("Eu, ANA SOUZA, pedido 57.")));
}

} // namespace

namespace {

// Adds a stored package and a list of items to the fixture above, for the layouts that print a
// package instead of a sale.
class LayoutsPacote : public CupomGrafico {
protected:
    // Stores the heading of package 12 only, without items. Its 35,50 is the sum of two rows of
    // itens(), 2 x 17,75.
    void pacote()
    {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, NOM_CLI, END_CLI, CPF_CLI, TRANSP, LINHA_OBS1, LINHA_OBS2, "
                           "LINHA_OBS3, OBS1, SUB_TOT, VLR_DES, VLR_FRETE) VALUES (12, :d, 'JOAO PEREIRA', 'AV BRASIL, 5', "
                           "'987.654.321-00', '(51) 3333-4444', 'DEVOLVER EM 3 DIAS', 'SEM TROCA', 'CANOAS', 'PROVAR', 35.50, 0, 0)"),
            {{"d", kData}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    static std::vector<QVariantMap> itens(int n)
    {
        std::vector<QVariantMap> v;
        for (int i = 1; i <= n; ++i)
            v.push_back({{"cod_mer", i}, {"ape_mer", QStringLiteral("CAMISA %1").arg(i)}, {"qtd_ven", 1}, {"qtd_par", 1},
                         {"vlr_uni", 17.75}, {"sub_tot", 17.75}, {"cod_bar_ref", "789"}, {"uni_mer", "UN"}, {"unidade_mer", "UN"}});
        return v;
    }
};

TEST_F(LayoutsPacote, ThePackageLayoutsShowThePackageAndTheItemsTheCallerFilled)
{
    pacote();
    TqrpCupomGrafico cupom(contexto());
    // An unknown package answers false. The known one brings the heading data; the rows are then
    // filled in by the caller, as the next lines do.
    EXPECT_FALSE(cupom.abrePacote(13));
    ASSERT_TRUE(cupom.abrePacote(12));
    cupom.tblItensCondicional = itens(2);

    const QString orcamento = textos(cupom.prnModeloCondicional2());
    // The phone comes from the TRANSP column and the city from LINHA_OBS3, so these two
    // expectations pin down where the layout takes them from. The unit price is printed with three
    // decimals, the total with two.
    for (const char* t : {"DOCUMENTO AUXILIAR DE VENDA - ORÇAMENTO", "Cliente: JOAO PEREIRA", "Fone: (51) 3333-4444", "Cidade: CANOAS",
                          "CAMISA 2", "17,750", "Total R$: 35,50", "Loja Teste"})
        EXPECT_TRUE(orcamento.contains(QString::fromUtf8(t))) << t;

    // Without the declaration the footer carries the package's own lines; the heading can leave
    // the shop out.
    ajuste(QStringLiteral("chkCondNOTCabEmpresa"), QStringLiteral("SIM"));
    // The text of the declaration is set before the first build, which must still leave it out:
    // chkDeclara decides, not the presence of the text.
    cupom.rotulos[QStringLiteral("L1d")] = QStringLiteral("DECLARACAO");
    const QString condicional = textos(cupom.prnModeloCondicional_desativado());
    EXPECT_TRUE(condicional.contains(QStringLiteral("DEVOLVER EM 3 DIAS")));
    EXPECT_FALSE(condicional.contains(QStringLiteral("DECLARACAO")));
    EXPECT_FALSE(condicional.contains(QStringLiteral("Loja Teste")));
    ajuste(QStringLiteral("chkDeclara"), QStringLiteral("SIM"));
    EXPECT_TRUE(textos(cupom.prnModeloCondicional_desativado()).contains(QStringLiteral("DECLARACAO")));

    cupom.rotulos[QStringLiteral("L1_ENTREGA")] = QStringLiteral("Recebi as mercadorias acima");
    const QString entrega = textos(cupom.prnEntregaPedido());
    EXPECT_TRUE(entrega.contains(QStringLiteral("E N T R E G A  D E   P E D I D O")));
    EXPECT_TRUE(entrega.contains(QStringLiteral("Total do pedido  35,50")));
    EXPECT_TRUE(entrega.contains(QStringLiteral("Recebi as mercadorias acima")));

    // The transfer order's labels as the order list writes them, whole; an unset one keeps the
    // layout's caption.
    cupom.rotulos[QStringLiteral("lblNro")] = QStringLiteral("Nro: 44");
    cupom.rotulos[QStringLiteral("lblEmpresaB")] = QStringLiteral("Empresa Baixa: 1 MATRIZ");
    const QString troca = textos(cupom.prnModeloTroca());
    EXPECT_TRUE(troca.contains(QStringLiteral("P E D I D O  D E  T R O C A")));
    EXPECT_TRUE(troca.contains(QStringLiteral("Nro: 44")));
    // The label arrives with its own prefix. Put behind the layout's caption instead of replacing
    // it, it would read "Nro.: Nro: 44".
    EXPECT_FALSE(troca.contains(QStringLiteral("Nro.: Nro")));
    EXPECT_TRUE(troca.contains(QStringLiteral("Empresa Baixa: 1 MATRIZ")));
    EXPECT_FALSE(troca.contains(QStringLiteral("Baixa: Empresa")));
    EXPECT_TRUE(troca.contains(QStringLiteral("Empresa Recebe")));
}

TEST_F(LayoutsPacote, ALongListContinuesWithItsColumnTitlesOnEveryPage)
{
    TqrpCupomGrafico cupom(contexto());
    // No package is opened here; the rows alone are enough for the delivery layout.
    cupom.tblItensCondicional = itens(60);
    const auto doc = cupom.prnEntregaPedido();
    // Three pages at least, so that a page in the middle is checked as well as the first and the
    // last.
    ASSERT_GE(doc.pageCount(), 3);
    for (const auto& pagina : doc.pages) {
        int titulos = 0;
        for (const auto& item : pagina.items)
            if (const auto* t = std::get_if<vk::report::TextItem>(&item); t && t->text == QStringLiteral("Quantidade Entregue")) ++titulos;
        EXPECT_EQ(titulos, 1);
    }
    // The last row must survive the page breaks.
    EXPECT_TRUE(textos(doc).contains(QStringLiteral("CAMISA 60")));

    // The XML layout has its own row list with other field names. The price 0,125 needs its third
    // decimal: rounded to two, 100 pieces would no longer agree with the 12,50 shown.
    cupom.tblItensNota = {{{"cod_mer", 5}, {"nome_merca", "PARAFUSO"}, {"qtd_mer", 100}, {"vlr_uni", 0.125}, {"sub_tot", 12.5},
                           {"NCM", "73181500"}, {"cfop", "5.102"}, {"vlr_icms_st", 1.2}}};
    const auto xml = cupom.prnModeloXML();
    EXPECT_EQ(xml.pageSizeMm, QSizeF(297, 210));
    const QString t = textos(xml);
    for (const char* s : {"Itens do XML", "Produto do sistema", "Valor icms ST", "PARAFUSO", "100,00", "0,125", "12,50", "73181500", "1,20"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    figura(xml, QStringLiteral("itens_xml.png"));
}

} // namespace
