// The NFC-e of a counter sale in plain values: the document record rows (tax bases after the
// sale's discount, reduced base, fuel substitution, the payment rows with change and card data),
// the payment kinds of the two combos, the totals block of the printed receipt and the
// promissory note's texts.
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/Field.h>
#include <pos/counter/rules/NfceVenda.h>
#include <pos/counter/rules/PosVenda.h>

#include <gtest/gtest.h>

// Texts in the failures of these tests read as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using vk::Decimal;
using namespace vk::literals;
using vk::frente::ItemNfce;
using vk::frente::VendaNfce;

namespace {

// One unit at the price of its subtotal, taxed in full. The code is 100 plus the item number, so a
// row can be traced back to its item.
ItemNfce mercadoria(int nro, const Decimal& subtotal, const QString& cst = QStringLiteral("000"), const Decimal& aliq = 18)
{
    ItemNfce it;
    it.nroItem = nro;
    it.codigo = 100 + nro;
    it.codigoBarras = QStringLiteral("789000000%1").arg(nro);
    it.nomeCompleto = QStringLiteral("PRODUTO COMPLETO %1").arg(nro);
    it.nomeCurto = QStringLiteral("PROD %1").arg(nro);
    it.unidade = QStringLiteral("UN");
    it.quantidade = 1;
    it.unitario = subtotal;
    it.subtotal = subtotal;
    it.ncm = QStringLiteral("19059090");
    it.cfop = QStringLiteral("5.102");
    it.cstIcms = cst;
    it.aliqIcms = aliq;
    it.aliqBcIcm = 100;
    return it;
}

// The first payment equals the total after the discount, so there is no change row by default. A
// test that alters items or discount afterwards has to set the totals and the payment itself.
VendaNfce venda(const QList<ItemNfce>& itens, const Decimal& desconto = 0)
{
    VendaNfce v;
    v.chave = 3600;
    v.numero = 57;
    v.serie = 2;
    v.emissao = QDate(2026, 12, 14);
    v.cnpjEmitente = QStringLiteral("11222333000181");
    v.itens = itens;
    for (const ItemNfce& i : itens) v.totalVenda += i.subtotal;
    v.desconto = desconto;
    v.subtotal = v.totalVenda - desconto;
    v.pagamento1.texto = QStringLiteral("Dinheiro");
    v.pagamento1.valor = v.subtotal;
    return v;
}

// Reads the row the table stands on, so callers position it first with First or Next. The same
// holds for f.
QString s(vk::db::MemTable& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsString();
}

double f(vk::db::MemTable& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsFloat();
}

// The rows of tblFatura as "kind value vinc cAut".
QStringList faturas(vk::nfe::RegistroDocumento& r)
{
    // Leaves tblFatura at its end; call First again before reading a single row. A row without an
    // authorisation ends in a blank, which the expected texts keep.
    QStringList l;
    for (r.tblFatura.First(); !r.tblFatura.Eof(); r.tblFatura.Next())
        l << s(r.tblFatura, "nro_fat") + QLatin1Char(' ') + QString::number(f(r.tblFatura, "valor_fat"), 'f', 2) + QLatin1Char(' ') +
                 s(r.tblFatura, "crt_vinc") + QLatin1Char(' ') + s(r.tblFatura, "crt_cAut");
    return l;
}

// 10 off 100 leaves a factor of 0.9: the goods' base goes from 60 to 54 and the service's from 40
// to 36.
TEST(NfceVenda, ADiscountOfTenOnAHundredLeavesEveryTaxBaseAtNinetyPercent)
{
    ItemNfce a = mercadoria(1, 60);
    a.cstPisCofins = 1;
    a.aliqPis = 1.65_dec;
    a.aliqCofins = 7.6_dec;
    a.aliqFcp = 2;
    // For a service the cst field carries the service code and the ICMS rate field the ISS rate:
    // 1401 and 5 come back below as iss_clisTserv and iss_aliq.
    ItemNfce b = mercadoria(2, 40, QStringLiteral("1401"), 5);
    b.servico = true;
    b.cstPisCofins = 49;
    ItemNfce semPreco = mercadoria(3, 0); // not a sold row: left out
    vk::nfe::RegistroDocumento r;
    // The items go in as 2, 3, 1, so the order checked below has to come from the fill and not
    // from the list.
    const auto p = vk::frente::preencheRegistroNfce(r, venda({b, semPreco, a}, 10));
    EXPECT_FALSE(p.bloqueado());

    vk::db::MemTable& n = r.tblNotas;
    n.First();
    EXPECT_EQ(n.RecordCount(), 1);
    // The ICMS base of the note is the goods' 54.00 alone, without the service's 36.00, and the
    // tax is 54.00 * 18% = 9.72. The product total stays before the discount: 100.00 - 10.00 =
    // 90.00.
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, const char*>>{
             {"nro_not", "57"}, {"serie_not", "2"}, {"sai_not", "X"}, {"Dat_emi_not", "14/12/2026"}, {"nat_not", "VENDA"},
             {"cfop_not", "5.102"}, {"cnpj_emitente", "11222333000181"}, {"vlr_tot_pro_not", "100.00"}, {"vlr_total_not", "90.00"},
             {"vlr_desc_not", "10.00"}, {"vlr_out_not", "0.00"}, {"base_icm_not", "54.00"}, {"vlr_icm_not", "9.72"},
             {"t_fre_ct_not", "9"}, {"Modelo", "65"}, {"finalidade_nfe", "1"}})
        EXPECT_EQ(s(n, campo), QLatin1String(valor)) << campo;

    vk::db::MemTable& i = r.tblItens;
    ASSERT_EQ(i.RecordCount(), 2);
    i.First(); // item-number order: the goods first
    EXPECT_EQ(s(i, "nro_item"), "1");
    EXPECT_EQ(s(i, "cod_pro"), "101");
    EXPECT_EQ(s(i, "sub_tot_pro"), "60.00"); // the printed subtotal keeps its value
    EXPECT_EQ(s(i, "vlr_uni_pro"), "60.0000");
    // The item's CFOP loses its dot, while the note's cfop_not above keeps it.
    EXPECT_EQ(s(i, "cfop_item"), "5102");
    EXPECT_EQ(s(i, "nom_pro"), "PROD 1"); // short name, no serial nor grid: no trailing blanks
    EXPECT_EQ(s(i, "icm_pro").toDouble(), 18.0); // the record's column holds four characters: "18.0"
    for (const char* campo : {"bc_icms", "pis_vbc", "cofins_vbc", "bc_fcp"}) EXPECT_DOUBLE_EQ(f(i, campo), 54.0) << campo;
    // The FCP is taken on the discounted base too: 54 * 2% = 1.08.
    EXPECT_DOUBLE_EQ(f(i, "vlr_fcp"), 1.08);
    EXPECT_EQ(s(i, "tipo_pis"), "PISALIQ");
    EXPECT_EQ(s(i, "tipo_cofins"), "COFINSALIQ");
    EXPECT_DOUBLE_EQ(f(i, "pis_ppis"), 1.65);
    i.Next();
    EXPECT_EQ(s(i, "nro_item"), "2");
    EXPECT_DOUBLE_EQ(f(i, "iss_vbc"), 36.0);
    EXPECT_DOUBLE_EQ(f(i, "iss_aliq"), 5.0);
    EXPECT_DOUBLE_EQ(f(i, "iss_clisTserv"), 1401.0);
    // A service has no ICMS situation, so the column stays empty although cstIcms was filled with
    // the service code.
    EXPECT_TRUE(s(i, "st_pro").isEmpty());
    // Code 49 selects the PISOUTR group where code 1 gave PISALIQ; the base is still the
    // discounted 36.
    EXPECT_EQ(s(i, "tipo_pis"), "PISOUTR");
    EXPECT_DOUBLE_EQ(f(i, "pis_vbc"), 36.0);
    EXPECT_EQ(faturas(r), QStringList{"pgt-nfce-DINHEIRO 90.00 F "});
}

TEST(NfceVenda, AReducedBaseAndAFuelSubstitutionPerUnit)
{
    ItemNfce reduzido = mercadoria(1, 50, QStringLiteral("020"), 12);
    // 60 is the share that is taxed, not the cut: the base is 50 * 60% = 30 and the reduction
    // written is 100 - 60 = 40.
    reduzido.aliqBcIcm = 60;
    ItemNfce gas = mercadoria(2, 120, QStringLiteral("061"), 0);
    gas.quantidade = 10;
    gas.unitario = 12;
    // For this fuel the figure is an amount per unit, not a percentage: 10 units give a base of 10
    // and a tax of 10 * 1.20 = 12.00.
    gas.aliqIcmSt = 1.20_dec;
    gas.cfop = QStringLiteral("5656");
    gas.codAnp = QStringLiteral("210203001");
    // The blanks around the unit are trimmed in the record. Each sold unit counts as 13 taxable
    // ones, so the taxable quantity is 10 * 13 = 130.
    gas.uniTrib = QStringLiteral(" KG ");
    gas.indUniTrib = 13;
    gas.pGLP = 100;
    gas.pGNn = 0;
    gas.pGNi = 0;
    gas.vPart = 3.5_dec;
    gas.descAnp = QStringLiteral("GLP");
    // No ANP code here, so 17 is read as a percentage: 30 * 17% = 5.10.
    ItemNfce st = mercadoria(3, 30, QStringLiteral("060"), 0);
    st.aliqIcmSt = 17;
    VendaNfce v = venda({reduzido, gas, st});
    v.ufEmitente = QStringLiteral("RS");
    vk::nfe::RegistroDocumento r;
    vk::frente::preencheRegistroNfce(r, v);
    vk::db::MemTable& i = r.tblItens;
    i.First();
    EXPECT_DOUBLE_EQ(f(i, "bc_icms"), 30.0);
    EXPECT_DOUBLE_EQ(f(i, "perc_red_icms"), 40.0);
    EXPECT_FALSE(i.FieldByName(QStringLiteral("printAdc")).AsBoolean());
    i.Next();
    EXPECT_DOUBLE_EQ(f(i, "bc_icms_s"), 10.0);
    EXPECT_DOUBLE_EQ(f(i, "vlr_icms_St"), 12.0);
    EXPECT_DOUBLE_EQ(f(i, "icm_pro_st"), 1.2);
    EXPECT_DOUBLE_EQ(f(i, "bc_icms"), 0.0);
    EXPECT_TRUE(i.FieldByName(QStringLiteral("printAdc")).AsBoolean());
    EXPECT_EQ(s(i, "adc10"), "123 VKQ E COMBUSTIVEL 123");
    EXPECT_EQ(s(i, "adc2"), "210203001");
    EXPECT_EQ(s(i, "adc5"), "RS");
    EXPECT_EQ(s(i, "adc9"), "0");
    EXPECT_EQ(s(i, "un_prod_trib"), "KG");
    EXPECT_DOUBLE_EQ(f(i, "qtd_pro_trib"), 130.0);
    // The three shares and vPart are packed into one text behind the description, so a change to
    // the separators or labels breaks this comparison.
    EXPECT_EQ(s(i, "adc1"), "GLP^LP=100^Nn=0^Ni=0^vPt=3.5");
    EXPECT_EQ(s(i, "desc_anp"), "GLP");
    i.Next(); // an ordinary substitution: a rate over the base
    EXPECT_DOUBLE_EQ(f(i, "bc_icms_s"), 30.0);
    EXPECT_DOUBLE_EQ(f(i, "vlr_icms_St"), 5.1);
    r.tblNotas.First();
    // Only the reduced item counts in the note's own ICMS: base 30.00 and tax 30 * 12% = 3.60. The
    // substitution bases of the other two are not added.
    EXPECT_EQ(s(r.tblNotas, "base_icm_not"), "30.00");
    EXPECT_EQ(s(r.tblNotas, "vlr_icm_not"), "3.60");
}

TEST(NfceVenda, PaymentRowsCarryTheChangeAndEachCardItsOwnAuthorisation)
{
    // Paid 100.00 in cash on 85.50: a cash row and the change.
    VendaNfce v = venda({mercadoria(1, 85.50_dec)});
    // The cash row keeps the 100.00 handed over, and the difference of 14.50 becomes a row of its
    // own.
    v.pagamento1.valor = 100;
    vk::nfe::RegistroDocumento r;
    EXPECT_FALSE(vk::frente::preencheRegistroNfce(r, v).bloqueado());
    EXPECT_EQ(faturas(r), (QStringList{"pgt-nfce-DINHEIRO 100.00 F ", "TROCO 14.50 F "}));

    // A credit card with the brand prompt on: its data go with the row; without an
    // authorisation (or a brand) nothing may be emitted.
    struct Caso {
        const char* bandeira;
        const char* autorizacao;
        QStringList faltando;
    } casos[] = {
        {"2", "A1B2", {}},
        {"2", "", {QStringLiteral("Autorização não informada")}},
        {"0", "", {QStringLiteral("Bandeira não selecionada"), QStringLiteral("Autorização não informada")}},
    };
    for (const Caso& c : casos) {
        v = venda({mercadoria(1, 50)});
        v.dadosCartao = true;
        v.pagamento1 = {1, QStringLiteral("Cartao Credito"), 50, QStringLiteral("01027058000191"), QLatin1String(c.bandeira),
                        QLatin1String(c.autorizacao)};
        EXPECT_EQ(vk::frente::preencheRegistroNfce(r, v).camposFaltando, c.faltando) << c.bandeira << c.autorizacao;
        // The row is written even when the fill reports missing fields; the caller must look at
        // the result before emitting, since the table alone does not show the refusal.
        r.tblFatura.First();
        EXPECT_EQ(s(r.tblFatura, "crt_vinc"), "T");
        EXPECT_EQ(s(r.tblFatura, "crt_cnpj"), "01027058000191");
        EXPECT_EQ(s(r.tblFatura, "crt_tBand"), QLatin1String(c.bandeira));
    }
    // Without the prompt or TEF a card row goes without data.
    v.dadosCartao = false;
    EXPECT_FALSE(vk::frente::preencheRegistroNfce(r, v).bloqueado());
    EXPECT_EQ(faturas(r), QStringList{"pgt-nfce-CREDITO 50.00 F "});

    // Two cards: the second without its own authorisation is refused, never sent with the
    // first card's.
    v = venda({mercadoria(1, 100)});
    v.dadosCartao = v.segundaForma = true;
    v.pagamento1 = {2, QStringLiteral("Cartao Debito"), 60, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("AUT1")};
    // The second card's own authorisation is empty while the first has AUT1; its row must end in a
    // blank and not borrow that value.
    v.pagamento2 = {1, QStringLiteral("Cartao Credito"), 40, QStringLiteral("0"), QStringLiteral("3"), QString()};
    EXPECT_EQ(vk::frente::preencheRegistroNfce(r, v).camposFaltando, QStringList{QStringLiteral("Autorização não informada")});
    EXPECT_EQ(faturas(r), (QStringList{"pgt-nfce-DEBITO 60.00 T AUT1", "pgt-nfce-CREDITO 40.00 T "}));
    v.pagamento2.autorizacao = QStringLiteral("AUT2");
    EXPECT_FALSE(vk::frente::preencheRegistroNfce(r, v).bloqueado());
    EXPECT_EQ(faturas(r), (QStringList{"pgt-nfce-DEBITO 60.00 T AUT1", "pgt-nfce-CREDITO 40.00 T AUT2"}));
    // The second form only with its setting on.
    v.segundaForma = false;
    vk::frente::preencheRegistroNfce(r, v);
    EXPECT_EQ(faturas(r), QStringList{"pgt-nfce-DEBITO 60.00 T AUT1"});
}

TEST(NfceVenda, RecipientsAndTheCreditSale)
{
    VendaNfce v = venda({mercadoria(1, 10)});
    // The payment's text alone changes the nature of the operation here, from VENDA to VENDA A
    // PRAZO.
    v.pagamento1.texto = QStringLiteral("Venda a Prazo");
    v.destinatario.tipo = vk::frente::DestinatarioNfce::Tipo::Cadastrado;
    // A foreign country sets the state to EX and the city to EXTERIOR, although neither was given
    // in the sale.
    v.destinatario.pais = 249;
    v.destinatario.nomePais = QStringLiteral("ESTADOS UNIDOS");
    v.destinatario.nome = QStringLiteral("JOHN");
    v.destinatario.email2 = QStringLiteral("j@x.com");
    vk::nfe::RegistroDocumento r;
    vk::frente::preencheRegistroNfce(r, v);
    vk::db::MemTable& n = r.tblNotas;
    n.First();
    EXPECT_EQ(s(n, "nat_not"), "VENDA A PRAZO");
    EXPECT_EQ(s(n, "cod_pais"), "249");
    EXPECT_EQ(s(n, "uf_not"), "EX");
    EXPECT_EQ(s(n, "mun_not"), "EXTERIOR");
    EXPECT_TRUE(s(n, "email_NFE").isEmpty());
    EXPECT_EQ(s(n, "email_nfe_2"), "j@x.com");

    // Starts from an empty recipient; otherwise the country and e-mail of the previous one would
    // carry over.
    v.destinatario = {};
    v.destinatario.tipo = vk::frente::DestinatarioNfce::Tipo::Avulso;
    v.destinatario.nome = QStringLiteral("MARIA");
    v.destinatario.documento = QStringLiteral("123.456.789-09");
    // The typed city is kept as it stands, postcode included; it is not split into other columns,
    // and the state stays empty.
    v.destinatario.cidade = QStringLiteral("CANOAS/ 92000-000");
    v.acrescimo = 2;
    v.frete = 3;
    vk::frente::preencheRegistroNfce(r, v);
    n.First();
    EXPECT_EQ(s(n, "nom_not"), "MARIA");
    EXPECT_EQ(s(n, "cnpj_not"), "123.456.789-09");
    EXPECT_EQ(s(n, "mun_not"), "CANOAS/ 92000-000");
    EXPECT_EQ(s(n, "cod_pais"), "0");
    EXPECT_TRUE(s(n, "uf_not").isEmpty());
    EXPECT_EQ(s(n, "vlr_out_not"), "5.00"); // surcharge and freight: not spread over the items
}

// The two combos share positions 0 to 4 but part ways after that, so a position means nothing
// without knowing its combo, which the last argument tells.
TEST(NfceVenda, PaymentKindsByTheFormsPosition)
{
    struct Caso {
        int posicao;
        const char* texto;
        const char* primeira;
        const char* segunda;
    } casos[] = {
        {0, "Dinheiro", "pgt-nfce-DINHEIRO", "pgt-nfce-DINHEIRO"},
        {1, "Cartao Credito", "pgt-nfce-CREDITO", "pgt-nfce-CREDITO"},
        {2, "Cartao Debito", "pgt-nfce-DEBITO", "pgt-nfce-DEBITO"},
        {3, "Cheque", "pgt-nfce-CHEQUE", "pgt-nfce-CHEQUE"},
        {4, "Cheque Pre", "pgt-nfce-CHEQUE", "pgt-nfce-CHEQUE"},
        {5, "Venda a Prazo", "pgt-nfce-CREDLOJA", "pgt-nfce-OUTROS"},
        {6, "Ticket", "pgt-nfce-OUTROS", "pgt-nfce-OUTROS"},
        {6, "PIX", "pgt-nfce-OUTROS", "pgt-nfce-PIX"},
        {7, "Pagamento Pix", "pgt-nfce-PIX", "pgt-nfce-CHEQUE"},
        {7, "Outros", "pgt-nfce-OUTROS", "pgt-nfce-CHEQUE"},
        {8, "Cheque consultado", "pgt-nfce-CHEQUE", ""},
        {9, "1 - VISA", "pgt-nfce-CREDITO", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(vk::frente::tipoPagamentoNfce(c.posicao, QLatin1String(c.texto), false), QLatin1String(c.primeira)) << c.posicao << c.texto;
        EXPECT_EQ(vk::frente::tipoPagamentoNfce(c.posicao, QLatin1String(c.texto), true), QLatin1String(c.segunda)) << c.posicao << c.texto;
    }
}

TEST(NfceVenda, TheTotalsBlockOfTheReceipt)
{
    // The result is a flat list of labels and values in printing order. Surcharge, discount and
    // freight that are zero leave no lines, and a second value is ignored unless segunda is set.
    struct Caso {
        Decimal acrescimo, desconto, frete, subtotal, valor1, valor2, troco, credito;
        bool segunda;
        QStringList esperado;
    } casos[] = {
        {0, 0, 0, 50, 50, 0, 0, 0, false, {"Dinheiro", "50,00"}},
        {0, 0, 0, 85.50_dec, 100, 0, 14.50_dec, 0, false, {"Dinheiro", "100,00", "Troco", "14,50"}},
        {2, 10, 3, 95, 60, 35, 0, 0, true,
         {"Acréscimos +", "2,00", "Desconto -", "10,00", "Frete +", "3,00", "Total =", "95,00", "Dinheiro", "60,00", "Cartao Credito",
          "35,00"}},
        {0, 0, 0, 95, 60, 35, 0, 0, false, {"Dinheiro", "60,00"}},
        {0, 0, 0, 1000, 1000, 0, 0, 250, false,
         {"Dinheiro", "1000,00", "Credito utilizado", "(-) 250,00", "Total a Pagar = ", "750,00"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(vk::frente::totaisImpressosNfce(QStringLiteral("Dinheiro"), QStringLiteral("Cartao Credito"), c.acrescimo, c.desconto,
                                                  c.frete, c.subtotal, c.valor1, c.valor2, c.troco, c.credito, c.segunda),
                  c.esperado)
            << c.esperado.join('|').toStdString();
}

TEST(NotaPromissoria, TwoHundredFiftyDueOnTheFifthInstalmentWithItsWordsCutAtEighty)
{
    const auto t = vk::frente::textosNotaPromissoria(250, QDate(2027, 5, 14));
    EXPECT_EQ(t.lblValor, "250,00");
    EXPECT_EQ(t.lblDia, "14");
    EXPECT_EQ(t.lblMes, "Maio");
    EXPECT_EQ(t.lblAno, "2027");
    EXPECT_EQ(t.lblDiaExtenso, "Aos 14 dias do mes de Maio do ano de Dois Mil Vinte e Sete ");
    const QString palavras = QStringLiteral("Duzentos e Cinquenta Reais");
    // The words take 26 characters and the filler 160, 186 in all. The two printed lines take 80
    // each, so the last 26 are dropped; the filler leaves no blank space after the amount.
    const QString inteiro = palavras + QStringLiteral(" *").repeated(80);
    EXPECT_EQ(t.lblExtenso1, inteiro.left(80));
    EXPECT_TRUE(t.lblExtenso1.startsWith(palavras + QStringLiteral(" * *")));
    EXPECT_EQ(t.lblExtenso2, inteiro.mid(80, 80));
    EXPECT_EQ(t.lblExtenso2.size(), 80); // what lies beyond 160 characters is not printed
    // A single-digit day is padded to two digits.
    EXPECT_EQ(vk::frente::textosNotaPromissoria(1.5_dec, QDate(2024, 1, 2)).lblDia, "02");
    EXPECT_EQ(vk::frente::nomeDoMes(3), QStringLiteral("Março"));
}

} // namespace
