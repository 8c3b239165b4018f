// A month of documents through the Sintegra file and the EFD ICMS/IPI file: own NF-e with ICMS-ST
// inside the state and to another one, IPI, a discount and freight, a cancelled, a denied and a
// never-authorised NF-e, a customer's return, a purchase for resale under ST (CFOP 1403) and one
// from another state with IPI and a discount, the fiscal printer's day; for a normal-regime and
// a Simples Nacional company. The file is checked with the manual's checker
// (tests/support/EstruturaSintegra.h), its taxes against SQL over the documents written here,
// and against the EFD the existing EFD code writes from the same documents.
#include "FiscalFixture.h"

#include <tests/support/EstruturaSintegra.h>

#include <taxfiles/sintegra/rules/ArquivoSintegra.h>
#include <taxfiles/sped/ColetaSped.h>
#include <taxfiles/writers/rules/BlocoCFiscalEfd.h>

#include <data/dtmNFE.h>
#include <platform/db/Query.h>

#include <QRegularExpression>

using namespace vk::test;
using vk::test::sintegra::confere;
using vk::test::sintegra::documentos;
using vk::test::sintegra::tipoDe;

namespace {

class SintegraMes : public FiscalFixture {
protected:
    void SetUp() override
    {
        FiscalFixture::SetUp();
        periodo(QDate(2026, 3, 1));
        escritor->parametros.UfEmpresa = QStringLiteral("SP");
        receber->dtmConectBanco(true);
        for (int c : {1, 2, 3}) produto(c, 100);
        sql("UPDATE MERCADORIAS SET NOM_MER = 'Pão de açúcar', UNI_MER = 'UN', COD_NCM = 19059090 WHERE COD_RED = 1");
        sql("UPDATE MERCADORIAS SET NOM_MER = 'Café torrado', UNI_MER = 'KG', COD_NCM = 9012100 WHERE COD_RED = 2");
        sql("UPDATE MERCADORIAS SET NOM_MER = 'Óleo de soja', UNI_MER = 'UN', COD_NCM = 15079011 WHERE COD_RED = 3");
        sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (1, 'Venda', '5.102', 'Tributada^01^')");
        sql("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES (1, 18)");
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, UF, COD_PAIS) "
            "VALUES (5, 'Mercado Paulista', 'J', '11.222.333/0001-81', '110042490114', 'A', 'SP', 1058)");
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, UF, COD_PAIS) "
            "VALUES (6, 'Armazém Carioca', 'J', '44.555.666/0001-81', '12345678', 'A', 'RJ', 1058)");
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE, NOM_CIDADE) "
            "VALUES (7, 'Distribuidora SP', 'J', '33.444.555/0001-81', '110042490114', 'SP', 'Campinas')");
        sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, IE, UF_CIDADE, NOM_CIDADE) "
            "VALUES (8, 'Torrefação PR', 'J', '55.666.777/0001-81', '9012345678', 'PR', 'Curitiba')");

        // 101: inside the state, ST and IPI on a discounted line, a taxed line, freight.
        nota(1, 101, 5, "2026-03-05", 5, 0, "150.98", "10");
        item(1, 1, 1, "2", "50", "90", "10", "010", "5.403", "18", "90", "16.20", "126", "6.48", "5", "4.50");
        item(1, 2, 2, "1", "40", "40", "0", "000", "5.102", "18", "40", "7.20", "0", "0", "0", "0");
        // 102: to another state, ST at 12 % and an exempt line.
        nota(2, 102, 6, "2026-03-10", 2, 0, "166", "0");
        item(2, 1, 1, "1", "100", "100", "0", "010", "6.403", "12", "100", "12", "140", "16", "0", "0");
        item(2, 2, 3, "1", "50", "50", "0", "040", "6.102", "0", "0", "0", "0", "0", "0", "0");
        // 103 cancelled, 104 never authorised, 105 denied: none is a sale.
        nota(3, 103, 5, "2026-03-12", 6, 135, "30", "0");
        item(3, 1, 1, "1", "30", "30", "0", "000", "5.102", "18", "30", "5.40", "0", "0", "0", "0");
        nota(4, 104, 5, "2026-03-13", 1, 204, "20", "0");
        item(4, 1, 2, "1", "20", "20", "0", "000", "5.102", "18", "20", "3.60", "0", "0", "0", "0");
        nota(5, 105, 5, "2026-03-14", 1, 301, "25", "0");
        item(5, 1, 2, "1", "25", "25", "0", "000", "5.102", "18", "25", "4.50", "0", "0", "0", "0");
        // 106: the RJ customer returns the exempt oil.
        nota(6, 106, 6, "2026-03-20", 5, 0, "50", "0", "E");
        item(6, 1, 3, "1", "50", "50", "0", "040", "2.202", "0", "0", "0", "0", "0", "0", "0");
        // 501: bought for resale under ST; the supplier's own ICMS is no credit.
        compra(501, 7, "2026-03-03", "214.40", "0", "0");
        itemCompra(501, 7, 1, 1, "10", "20", "200", "0", "010", "1.403", "18", "200", "36", "280", "14.40", "0", "0");
        // 502: from PR, a 10 % discount, IPI and freight.
        compra(502, 8, "2026-03-04", "54.50", "5", "4.50");
        itemCompra(502, 8, 1, 2, "5", "10", "45", "10", "000", "2.102", "12", "45", "5.40", "0", "0", "10", "4.50");
        // The printer's day: 100 at 18 %, 12.50 under ST; product 3 sold as ST (code 16).
        sql("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_IN, NRO_COO_FIM, NRO_RDZ, CON_REIN, VLR_VEN_BRU, VLR_TOT_GER, "
            "ALI_T01, VLR_T01, VLR_SUBST) VALUES ('BE0912SC567890', 1, '2026-03-10', '2D', 10, 11, 311, 2, 112.5, 150112.5, 18, 100, 12.5)");
        sql("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, SUB_TOT, MODELO_ECF) VALUES (10, 1, '2026-03-10', 112.5, 'MFD')");
        sql("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
            "VALUES (10, 1, '2026-03-10', 1, 2, 2, 50, 100, '1')");
        sql("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQUOTA) "
            "VALUES (10, 1, '2026-03-10', 2, 3, 1, 12.5, 12.5, '16')");
        ASSERT_TRUE(aplicativo->dtmCommit());

        p.inicio = QDate(2026, 3, 1);
        p.fim = QDate(2026, 3, 31);
        p.cnpj = QStringLiteral("99.888.777/0001-00");
        p.ie = QStringLiteral("110.042.490.114");
        p.nome = QStringLiteral("Padaria São João Ltda");
        p.cidade = QStringLiteral("São Paulo");
        p.uf = QStringLiteral("SP");
        p.bairro = QStringLiteral("Água Branca");
        p.cep = QStringLiteral("05001-000");
        p.logradouro = QStringLiteral("Avenida Francisco Matarazzo");
        p.numero = QStringLiteral("1500");
        p.contato = QStringLiteral("Conceição");
        p.fone = QStringLiteral("(11) 3333-4444");
    }
    // An own note and its NF-e row in the fiscal database (state and result).
    void nota(int venda, int numero, int cliente, const char* data, int status, int resultado, const char* total, const char* frete,
              const char* tipo = "S")
    {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, TIPO_IMP_NOTA, TIPO_NOTA, "
                           "NROTITULO, COD_NAT, IND_FINAL, COD_CLI, VLR_TOTAL, VLR_FRE, GRAVA_ESTOQUE, COD_EMP) "
                           "VALUES (:v, 1, :n, 1, :d, :d, '1', :t, 'VENDA A VISTA', 1, 'Normal', :c, :tot, :fre, 'T', 1)"),
            {{"v", venda}, {"n", numero}, {"d", QDate::fromString(QLatin1String(data), Qt::ISODate)}, {"t", QLatin1String(tipo)}, {"c", cliente},
             {"tot", QLatin1String(total)}, {"fre", QLatin1String(frete)}});
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, CHAVE_NFE, COD_FILIAL) "
                                       "VALUES (:n, '1', 55, :s, :r, :k, 0)"),
                        {{"n", numero}, {"s", status}, {"r", resultado}, {"k", QStringLiteral("3526039988877700010055001000000%1100000000").arg(numero)}},
                        &nfe->ibtNFE);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    void item(int venda, int n, int mer, const char* qtd, const char* uni, const char* sub, const char* desc, const char* cst, const char* cfop,
              const char* aliq, const char* base, const char* icms, const char* baseSt, const char* st, const char* pIpi, const char* ipi)
    {
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, QTD_TOTAL, VLR_UNI, SUB_TOT, VLR_DESC, CST_ITEM, "
                           "CFOP_ITEM, COD_CFOP_ITEM, P_ICMS, BASE_ICMS, VLR_ICMS, BASE_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI) "
                           "VALUES (:v, 1, :i, :i, :m, :q, :u, :s, :d, :cst, :cfop, 0, :a, :b, :icms, :bst, :st, :pipi, :ipi)"),
            {{"v", venda}, {"i", n}, {"m", mer}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)}, {"s", QLatin1String(sub)},
             {"d", QLatin1String(desc)}, {"cst", QLatin1String(cst)}, {"cfop", QLatin1String(cfop)}, {"a", QLatin1String(aliq)},
             {"b", QLatin1String(base)}, {"icms", QLatin1String(icms)}, {"bst", QLatin1String(baseSt)}, {"st", QLatin1String(st)},
             {"pipi", QLatin1String(pIpi)}, {"ipi", QLatin1String(ipi)}});
    }
    void compra(int nota, int fornecedor, const char* data, const char* total, const char* frete, const char* ipi)
    {
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_FRE, VLR_IPI, ENTRADA_PEDIDO, E_NFE, "
                           "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) "
                           "VALUES (:n, :f, '1', :d, :d, :t, :fre, :ipi, 'F', 'T', :k, 0, 'V', 1, 1)"),
            {{"n", nota}, {"f", fornecedor}, {"d", QDate::fromString(QLatin1String(data), Qt::ISODate)}, {"t", QLatin1String(total)},
             {"fre", QLatin1String(frete)}, {"ipi", QLatin1String(ipi)}, {"k", QStringLiteral("3526033344455500018155001000000%1100000000").arg(nota)}});
    }
    void itemCompra(int nota, int fornecedor, int n, int mer, const char* qtd, const char* uni, const char* sub, const char* descPerc, const char* cst,
                    const char* cfop, const char* aliq, const char* base, const char* icms, const char* baseSt, const char* st, const char* pIpi,
                    const char* ipi)
    {
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, INTEGRADOR, NRO_ITEM, COD_MER, QTD_TOTAL, VLR_UNI, SUB_TOT, DESCONTO, CST_ITEM, "
                           "CFOP_ITEM, P_ICMS, BC_ICMS, VLR_ICMS, BC_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI) "
                           "VALUES (:n, :f, 1, :i, :m, :q, :u, :s, :dp, :cst, :cfop, :a, :b, :icms, :bst, :st, :pipi, :ipi)"),
            {{"n", nota}, {"f", fornecedor}, {"i", n}, {"m", mer}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)}, {"s", QLatin1String(sub)},
             {"dp", QLatin1String(descPerc)}, {"cst", QLatin1String(cst)}, {"cfop", QLatin1String(cfop)}, {"a", QLatin1String(aliq)},
             {"b", QLatin1String(base)}, {"icms", QLatin1String(icms)}, {"bst", QLatin1String(baseSt)}, {"st", QLatin1String(st)},
             {"pipi", QLatin1String(pIpi)}, {"ipi", QLatin1String(ipi)}});
    }
    vk::sintegra::ArquivoGerado gera() { return vk::sintegra::montaSintegra(*aplicativo, *receber, *nfe, p); }
    static QStringList doTipo(const QStringList& l, const QString& t)
    {
        QStringList r;
        for (const QString& x : l)
            if (tipoDe(x) == t) r << x;
        return r;
    }
    // An amount of the database in cents (the test's own SQL).
    qint64 centavos(const QString& query) { return qint64(linhas(query).value(0).toDouble() * 100 + 0.5); }
    // The document key of the checker for an own note (model 55, series 1) or a purchase.
    static QString doc(qint64 numero, const char* cnpj) { return QStringLiteral("55 1   %1 %2").arg(numero, 6, 10, QLatin1Char('0')).arg(QLatin1String(cnpj)); }

    vk::sintegra::PedidoSintegra p;
};

TEST_F(SintegraMes, TheMonthFollowsTheManualAndItsTaxesAreTheDocuments)
{
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(a.semNcm.isEmpty());
    const auto d = documentos(a.linhas);
    const char* paulista = "11222333000181";
    const char* carioca = "44555666000181";
    // The documents for the authority: the never-authorised 104 is no document; 103 cancelled
    // and 105 denied carry only their identity.
    QStringList numeros;
    for (const auto& [k, x] : d) numeros << k.mid(7, 6) + x.situacao;
    EXPECT_EQ(numeros, (QStringList{"000101N", "000102N", "000103S", "000105" "2", "000106N", "000501N", "000502N"}));
    // Each normal note's total is the note's total as stored (items, ST, IPI and freight).
    for (const auto& [numero, cnpj] : std::vector<std::pair<int, const char*>>{{101, paulista}, {102, carioca}, {106, carioca}})
        EXPECT_EQ(d.at(doc(numero, cnpj)).total, centavos(QStringLiteral("SELECT VLR_TOTAL FROM NOTA_FISCAL WHERE NRO_NOTA = %1").arg(numero)))
            << numero;
    EXPECT_EQ(d.at(doc(501, "33444555000181")).total, centavos("SELECT VLR_TOT FROM COMPRAS WHERE NRO_NOT = 501"));
    EXPECT_EQ(d.at(doc(502, "55666777000181")).total, centavos("SELECT VLR_TOT FROM COMPRAS WHERE NRO_NOT = 502"));
    // Own ICMS: the authorised sales' items; no credit on the purchase for resale under ST.
    EXPECT_EQ(d.at(doc(101, paulista)).icms + d.at(doc(102, carioca)).icms,
              centavos("SELECT SUM(VLR_ICMS) FROM ITENS_NOTA WHERE NRO_VEN IN (1, 2)"));
    EXPECT_EQ(d.at(doc(501, "33444555000181")).icms, 0);
    EXPECT_EQ(d.at(doc(502, "55666777000181")).icms, centavos("SELECT SUM(VLR_ICMS) FROM ITENSCOMPRA WHERE NRO_NOT = 502"));
    // The ST is what the total holds beyond the items: the items' ST of each note.
    EXPECT_EQ(d.at(doc(101, paulista)).total - d.at(doc(101, paulista)).liquido54, centavos("SELECT SUM(VLR_ICMS_ST) FROM ITENS_NOTA WHERE NRO_VEN = 1"));
    EXPECT_EQ(d.at(doc(102, carioca)).total - d.at(doc(102, carioca)).liquido54, centavos("SELECT SUM(VLR_ICMS_ST) FROM ITENS_NOTA WHERE NRO_VEN = 2"));
    // The exempt line of 102 and the return in "isenta"; the ST part of 102 in "outras".
    EXPECT_EQ(d.at(doc(102, carioca)).isenta, 5000);
    EXPECT_EQ(d.at(doc(106, carioca)).isenta, 5000);
    EXPECT_EQ(d.at(doc(106, carioca)).outras, 0);

    const QStringList r54 = doTipo(a.linhas, "54");
    // 101's discounted line: gross 2 x 50 = 100, discount 10, IPI 4.50, CST 010; its freight as item 991.
    const QString l101 = r54.filter(QRegularExpression(QStringLiteral("^54") + QLatin1String(paulista) + QStringLiteral("551  000101"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(l101.contains(QStringLiteral("5403010001") + QStringLiteral("1             ") + QStringLiteral("00000002000") + QStringLiteral("000000010000") +
                              QStringLiteral("000000001000") + QStringLiteral("000000009000") + QStringLiteral("000000012600") +
                              QStringLiteral("000000000450") + QStringLiteral("1800")))
        << l101.toStdString();
    EXPECT_TRUE(l101.contains(QStringLiteral("5403010991") + QString(14, QLatin1Char(' ')) + QStringLiteral("00000000000") +
                              QStringLiteral("000000000000") + QStringLiteral("000000001000")))
        << l101.toStdString();
    // The purchase with a 10 % discount: gross 50, discount 5; from PR its CFOP is 2102.
    EXPECT_EQ(r54.filter(QStringLiteral("000502")).join(QString()).mid(62, 24), QStringLiteral("000000005000000000000500"));
    // No item of the cancelled, denied or never-authorised notes.
    EXPECT_TRUE(r54.filter(QRegularExpression(QStringLiteral("^54.{16}.{3}00010[345]"))).isEmpty());

    // Record 75: the NCM with its leading zero, the names without their accents.
    const QStringList r75 = doTipo(a.linhas, "75");
    ASSERT_EQ(r75.size(), 3);
    EXPECT_EQ(r75[1].mid(18, 14).trimmed() + r75[1].mid(32, 8) + r75[1].mid(40, 12), QStringLiteral("209012100Cafe torrado"));
    EXPECT_EQ(r75[0].mid(40, 13), QStringLiteral("Pao de acucar"));
    EXPECT_EQ(a.linhas[0].mid(30, 21), QStringLiteral("Padaria Sao Joao Ltda"));
    EXPECT_EQ(a.linhas[1].mid(86, 9), QStringLiteral("Conceicao"));
}

// The Simples Nacional company (CRT 1) declares no own ICMS, debit or credit; its CSOSN become
// the manual's CST of the same treatment.
TEST_F(SintegraMes, ASimplesCompanyDeclaresNoOwnIcmsAndWritesTheManualsSituations)
{
    sql("UPDATE ITENS_NOTA SET CST_ITEM = '0201' WHERE CST_ITEM = '010'");
    sql("UPDATE ITENS_NOTA SET CST_ITEM = '0102' WHERE CST_ITEM = '000'");
    sql("UPDATE ITENS_NOTA SET CST_ITEM = '0300' WHERE CST_ITEM = '040'");
    sql("UPDATE ITENSCOMPRA SET CST_ITEM = '0101' WHERE NRO_NOT = 502");
    ASSERT_TRUE(aplicativo->dtmCommit());
    p.simples = true;
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas).join(QLatin1Char('\n')).toStdString(), "");
    for (const auto& [k, x] : documentos(a.linhas)) {
        EXPECT_EQ(x.base + x.icms, 0) << k.toStdString();
        EXPECT_EQ(x.base54, 0) << k.toStdString();
    }
    EXPECT_EQ(documentos(a.linhas).at(doc(101, "11222333000181")).total, centavos("SELECT VLR_TOTAL FROM NOTA_FISCAL WHERE NRO_NOTA = 101"));
    QStringList situacoes;
    for (const QString& l : doTipo(a.linhas, "54"))
        if (l.mid(34, 3).toInt() < 991) situacoes << l.mid(21, 6).right(3) + QLatin1Char(':') + l.mid(31, 3);
    EXPECT_EQ(situacoes, (QStringList{"101:010", "101:000", "102:010", "102:041", "106:041", "501:010", "502:000"}));
    for (const QString& l : doTipo(a.linhas, "50")) EXPECT_EQ(l.mid(121, 4), QStringLiteral("0000")) << l.toStdString();
}

// The coupons of the month per product (60R): a product sold under ST is "F", never a rate of 0.
TEST_F(SintegraMes, ASubstitutedCouponProductIsFInRecord60R)
{
    p.registroR = true;
    const auto a = gera();
    EXPECT_EQ(confere(a.linhas).join(QLatin1Char('\n')).toStdString(), "");
    const QStringList r = doTipo(a.linhas, "60R");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].mid(9, 14).trimmed() + QLatin1Char(':') + r[0].mid(68, 4) + QLatin1Char(':') + r[0].mid(52, 16),
              QStringLiteral("2:1800:0000000000010000"));
    EXPECT_EQ(r[1].mid(9, 14).trimmed() + QLatin1Char(':') + r[1].mid(68, 4) + QLatin1Char(':') + r[1].mid(52, 16),
              QStringLiteral("3:F   :0000000000000000"));
}

// A product without an NCM in its register is named and the file is not to be written.
TEST_F(SintegraMes, AProductWithoutNcmIsNamed)
{
    sql("UPDATE MERCADORIAS SET COD_NCM = NULL WHERE COD_RED = 3");
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(gera().semNcm, QStringList{QStringLiteral("3 - Óleo de soja")});
}

// The same documents carry the same values in the EFD ICMS/IPI file the EFD code writes from them
// and in Sintegra: the documents of each file, their totals, ICMS bases and own ICMS.
TEST_F(SintegraMes, TheEfdAndSintegraOfTheMonthAgree)
{
    vk::sped::VariaveisExecucao vars;
    vars.inicio = p.inicio;
    vars.fim = p.fim;
    vars.UfEmpresa = QStringLiteral("SP");
    vk::sped::ColetaSped coleta(contexto(), *escritor, vars);
    coleta.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, false);
    coleta.Dados_de_Nota_Fiscal_Compra();
    const QByteArray efd = geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); }, {}, {}, {}, true});
    ASSERT_FALSE(efd.isEmpty());
    struct Efd {
        QString situacao;
        qint64 total = 0, base = 0, icms = 0;
    };
    std::map<QString, Efd> doEfd; // by number and issuer
    QString atual;
    const auto cent = [](const QString& v) { return qint64(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100 + 0.5); };
    for (const QString& l : linhasDe(efd)) {
        const QStringList c = l.split(QLatin1Char('|'));
        if (c.value(1) == QLatin1String("C100")) {
            atual = QStringLiteral("%1 %2").arg(c[8].toInt(), 6, 10, QLatin1Char('0')).arg(c[3] == QLatin1String("0") ? "P" : "T");
            doEfd[atual].situacao = c[6];
            doEfd[atual].total = cent(c.value(12));
        } else if (c.value(1) == QLatin1String("C190")) {
            doEfd[atual].base += cent(c[6]);
            doEfd[atual].icms += cent(c[7]);
        }
    }
    const auto a = gera();
    std::map<QString, Efd> doSintegra;
    for (const QString& l : doTipo(a.linhas, "50")) {
        Efd& x = doSintegra[l.mid(45, 6) + QLatin1Char(' ') + l.mid(55, 1)];
        // Sintegra's situations as the EFD's: N regular, S cancelled, 2 denied, 4 voided.
        static const QMap<QString, QString> comoEfd{{"N", "00"}, {"S", "02"}, {"2", "04"}, {"4", "05"}};
        x.situacao = comoEfd.value(l.mid(125, 1), l.mid(125, 1));
        x.total += l.mid(56, 13).toLongLong();
        x.base += l.mid(69, 13).toLongLong();
        x.icms += l.mid(82, 13).toLongLong();
    }
    for (const auto& [k, e] : doEfd) {
        ASSERT_TRUE(doSintegra.count(k)) << "EFD document missing in Sintegra: " << k.toStdString();
        const Efd& s = doSintegra[k];
        EXPECT_EQ(s.situacao, e.situacao) << k.toStdString();
        if (e.situacao != QLatin1String("00")) continue;
        EXPECT_EQ(s.total, e.total) << k.toStdString();
        EXPECT_EQ(s.base, e.base) << k.toStdString();
        EXPECT_EQ(s.icms, e.icms) << k.toStdString();
    }
    // The same documents in both: the denied note too (04 and "2").
    for (const auto& [k, s] : doSintegra) EXPECT_TRUE(doEfd.count(k)) << "Sintegra document missing in the EFD: " << k.toStdString();
    EXPECT_EQ(doEfd[QStringLiteral("000105 P")].situacao, QStringLiteral("04"));
}

} // namespace
