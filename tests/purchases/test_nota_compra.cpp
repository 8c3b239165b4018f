// The purchase note on a real main database: the mapping's round trip of a note with every
// column filled and of one left bare ("UN", "F", no key, no grid), the index of the access key,
// the header checks gathered for "Campos rejeitados:" (duplicate, nature, dates, the access key
// by the supplier's kind and the situation, the series 890), the natures of entry by the
// supplier's state, and the item dialog's last-purchase taxes and confirmation checks.
#include <tests/support/BusinessFixture.h>

#include <purchases/rules/CabecalhoCompraRegras.h>
#include <purchases/rules/ItemCompraRegras.h>
#include <purchases/rules/NotaCompra.h>
#include <purchases/rules/TotaisCompra.h>

#include <fiscal/nfe/ChaveAcesso.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::compras;
using vk::Decimal;
using namespace vk::literals;

// An access key of an NF-e of that CNPJ, number and month, with its check digit.
QString chaveDe(const QString& cnpj, int numero, const QString& aamm)
{
    // The pieces add up to 43 characters when the CNPJ comes as 14 bare digits and the month as
    // four, year first: 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8. The number is padded with zeros, so 4567
    // becomes 000004567. Nothing here checks the lengths; a CNPJ with its punctuation would give a
    // key of the wrong size.
    const QString base = QStringLiteral("43") + aamm + cnpj + QStringLiteral("55") + QStringLiteral("001") +
                         QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
                         QStringLiteral("12345678");
    // The digit is worked out over the finished base, so a key built for another number, month or
    // CNPJ is still consistent in itself. When such a key is refused, the reason is the comparison
    // with the note and not a broken check digit.
    return base + vk::nfe::Modulo11NFE(base);
}

// Gives each test two suppliers and a set of natures, already committed, and the helpers to store
// a note through the mapping's own rows. The suppliers differ in kind and state on purpose: 1 is a
// company in RS, 2 a person in SC, and the key and nature tests depend on that contrast.
class NotaCompraBanco : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this test
        // the inserts below would run against a fixture that was not set up.
        if (HasFatalFailure()) return;
        // The CNPJ is stored with its punctuation while the keys carry bare digits, so accepting
        // this supplier's own key also shows that the two forms are matched.
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO) VALUES "
                           "(1, 'DISTRIBUIDORA SUL', '11.222.333/0001-81', 'J', 'RS', 'T')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CPF_FOR, TIPO, UF_CIDADE, ATIVO) VALUES "
                           "(2, 'JOAO PRODUTOR', '123.456.789-09', 'F', 'SC', 'T')"));
        // Several rows exist to be filtered out: 13 is a sale (CFOP 5), 14 is inactive and 15 has
        // a name starting with 999. Row 15 shares CFOP 1.102 with row 10, and 12 is the one that
        // does not update the purchase. A new active row with CFOP 1, 2 or 3 changes the lists
        // expected in the nature tests.
        const char* naturezas[] = {
            "(10, 'COMPRA DENTRO', '1.102', 'T', 'T')", "(11, 'COMPRA FORA', '2.102', 'T', 'T')",
            "(12, 'IMPORTACAO', '3.102', 'T', 'F')",    "(13, 'VENDA', '5.102', 'T', 'T')",
            "(14, 'COMPRA INATIVA', '1.403', 'F', 'T')", "(15, '999 COMPRA TESTE', '1.102', 'T', 'T')",
            "(16, 'COMPRA ST FORA', '2.403', 'T', 'T')"};
        for (const char* n : naturezas)
            sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, ATUALIZAR_COMPRA) VALUES ") +
                QLatin1String(n));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    // Inserts rows of the mapping as they come (a null value is a column left out).
    void insere(const QString& tabela, const QList<QVariantMap>& linhas)
    {
        // Runs one INSERT per row, so an empty list writes nothing. The table and column names go
        // into the SQL text while the values are bound by name. A row needs at least one non-null
        // value, or the statement would have empty parentheses.
        for (const QVariantMap& l : linhas) {
            QStringList colunas, valores;
            QVariantMap params;
            for (auto it = l.cbegin(); it != l.cend(); ++it) {
                // Leaving the column out, instead of binding a null, lets the database apply its
                // own default, as it would for a column the mapping does not fill.
                if (it.value().isNull()) continue;
                colunas << it.key();
                valores << QLatin1Char(':') + it.key();
                params.insert(it.key(), it.value());
            }
            sql(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                    QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'),
                params);
        }
    }
    void grava(const NotaCompra& n, bool quatroCasas)
    {
        // Header, items, lots and serials are written and committed together; the instalments are
        // not, so leNota cannot be expected to bring them back after this helper. The
        // four-decimals flag matters only to the item rows. A failed commit ends this helper but
        // not the test that called it.
        insere(QStringLiteral("COMPRAS"), {linhaCompras(n)});
        insere(QStringLiteral("ITENSCOMPRA"), linhasItens(n, quatroCasas));
        insere(QStringLiteral("LOTES_COMPRA"), linhasLotes(n));
        insere(QStringLiteral("SERIALNUMBER"), linhasSeriais(n));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    CabecalhoCompra cabecalho(int fornecedor, int numero, const QString& serie)
    {
        // A header that passes the checks as it stands: nature 10 is active and entry is two days
        // after issue. Tests then spoil one thing at a time. The issue month, December 2026, is
        // what the keys' 2612 has to match.
        CabecalhoCompra c;
        c.codFor = fornecedor;
        c.nroNot = numero;
        c.serie = serie;
        c.codNat = 10;
        c.dataEmi = QDate(2026, 12, 10);
        c.dataEnt = QDate(2026, 12, 12);
        return c;
    }
    // The header checks receive the key verification as a callable, so the tests hand them the
    // real one through this adapter.
    VerificaChave verifica = [](const QString& c, const QString& n, const QString& d, const QString& cnpj, const QString& s) {
        return vk::nfe::Verifica_Chave_NFE(c, n, d, cnpj, s);
    };
};

// Fills the note, stores it, reads it by its id and compares whole structures, then looks at the
// raw columns, because a mapping wrong in the same way on both sides would still pass the round
// trip.
TEST_F(NotaCompraBanco, ANoteWithEveryColumnFilledComesBackAsItWent)
{
    NotaCompra n;
    CabecalhoCompra& c = n.cab;
    // c refers to the header inside the note, and this assignment replaces all of it. It has to
    // come before the single fields below, which would otherwise be lost.
    c = cabecalho(1, 4567, QStringLiteral("2"));
    // Part of the note's identity together with supplier and number: further down, reading with
    // 36002 instead of 36001 finds no note.
    c.integrador = 36001;
    c.chaveNfe = chaveDe(QStringLiteral("11222333000181"), 4567, QStringLiteral("2612"));
    c.nfe = true;
    c.lancaParcelas = true;
    c.pedido = true;
    c.imobilizado = true;
    c.codEmp = 1;
    c.dataPedC = QDate(2026, 12, 1);
    c.vlrFatura = 260.10_dec;
    c.vlrPro = 230.00_dec;
    c.vlrTot = 260.10_dec;
    c.baseIcms = 200.00_dec;
    c.vlrIcms = 24.00_dec;
    c.baseIcmsS = 140.00_dec;
    c.vlrIcmsS = 13.20_dec;
    c.vlrFre = 10.00_dec;
    c.vlrSeg = 2.50_dec;
    c.vlrOut = 1.40_dec;
    c.vlrIpi = 5.00_dec;
    c.vlrDes = 2.00_dec;
    c.vlrPis = 3.80_dec;
    c.vlrCofins = 17.48_dec;
    c.difIcms = 17.00_dec;
    c.vlrExtra = 4.75_dec;
    c.codTra = 3;
    c.nomeTra = QStringLiteral("TRANSPORTES RAPIDO");
    c.cnpjTra = QStringLiteral("11.444.777/0001-61");
    c.ieTra = QStringLiteral("0961234567");
    c.endTra = QStringLiteral("RUA DAS CARGAS, 100");
    c.cidTra = QStringLiteral("PORTO ALEGRE");
    c.ufTra = QStringLiteral("RS");
    c.nomResp = QStringLiteral("MARIA");
    c.confere = 12;
    // The position in the list is not the stored code: entry 2 is written to SITUACAO_DOC as 6, as
    // the raw query below expects.
    c.situacao = situacoesDocumento().at(2);
    ItemCompra i;
    i.nroItem = 1;
    i.codMer = 501;
    i.qtdMer = 2.500_dec;
    i.multi = 12_dec;
    i.qtdTotal = 30.000_dec;
    i.vlrUni = 12.3456_dec; // four decimals kept in VLR_COM_4
    i.desconto = 1.25_dec;
    // The row's amounts agree with each other, for example 2.5 × 12.3456 = 30.864, kept as 30.86,
    // and 12 % of that is 3.70. Storing and reading must give back these figures as they are, with
    // the 1.25 discount left as a separate value.
    i.subTot = 30.86_dec;
    i.pIcms = 12_dec;
    i.vlrIcms = 3.70_dec;
    i.bcIcms = 30.86_dec;
    i.pIpi = 5_dec;
    i.vlrIpi = 1.54_dec;
    i.bcIcmsSt = 43.20_dec;
    i.vlrIcmsSt = 4.08_dec;
    i.pIcmsSt = 18_dec;
    i.pMva = 40.1234_dec;
    i.pSt = 17_dec;
    i.vbcIcmsStRet = 20.00_dec;
    i.vlrIcmStRet = 3.40_dec;
    i.difalIcms = 18_dec;
    i.ncm = QStringLiteral("22021000");
    i.grade = QStringLiteral("AZUL / G");
    i.idGrade = 7;
    i.cfop = QStringLiteral("1.403");
    i.cstItem = QStringLiteral("010");
    i.tipoPc = QStringLiteral("50 = Oper. c/ Direito a C");
    i.aliqPis = 1.6500_dec;
    i.aliqCofins = 7.6000_dec;
    i.vlrPis = 0.51_dec;
    i.vlrCofins = 2.35_dec;
    // The second item differs only in row number, product and the missing grid, so one note covers
    // an item with a grid and one without. The lot below belongs to product 501 in row 1, the
    // serials to product 502 in row 2.
    ItemCompra j = i;
    j.nroItem = 2;
    j.codMer = 502;
    j.grade.clear();
    j.idGrade = 0;
    n.itens = {i, j};
    n.lotes = {{501, 1, QStringLiteral("L-2026-9"), QDate(2026, 1, 5), QDate(2027, 1, 5), 30.000_dec, QStringLiteral("1 = Generico")}};
    n.seriais = {{41, QStringLiteral("SN-0001"), 502, 2, 12.35_dec}, {42, QStringLiteral("SN-0002"), 502, 2, 12.35_dec}};
    n.parcelas = {{1, QDate(2027, 1, 9), 130.05_dec}, {2, QDate(2027, 2, 8), 130.05_dec}};
    // The instalments make their round trip in memory only, from note to rows and back, since
    // grava does not write them. Their rows carry the note's number in NRO_PED.
    QList<ParcelaCompra> parcelas;
    for (const QVariantMap& l : linhasParcelas(n)) {
        EXPECT_EQ(l.value(QStringLiteral("NRO_PED")).toInt(), 4567);
        parcelas << parcelaDaLinha(l);
    }
    EXPECT_EQ(parcelas, n.parcelas);
    // With true, the unit value is kept twice: 12.3456 in VLR_COM_4 and 12.346 in VLR_UNI. The
    // comparison of the items below holds only if reading takes the four-decimal column.
    grava(n, true);

    const NotaCompra lida = leNota(*aplicativo, n.id());
    EXPECT_EQ(lida.cab, n.cab);
    EXPECT_EQ(lida.itens, n.itens);
    EXPECT_EQ(lida.lotes, n.lotes);
    EXPECT_EQ(lida.seriais, n.seriais);
    // As stored: the code columns, the unit value to 3 decimals, a lot's kind and availability.
    EXPECT_EQ(linhas(QStringLiteral("SELECT E_NFE, TIPO_COMPRA, ENTRADA_PEDIDO, NOTA_IMOBIL, SITUACAO_DOC, SERIE FROM COMPRAS")),
              QStringList{QStringLiteral("T|P|T|T|6|2")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_UNI, VLR_COM_4, QTD_TOTAL, CONTROL FROM ITENSCOMPRA WHERE NRO_ITEM = 1")),
              QStringList{QStringLiteral("12.346|12.3456|30|0")});
    // The lot's kind is stored as the 1 in front of its text, yet it reads back as the full text.
    // The available quantity starts at the lot's own 30, and the purchase date is the note's issue
    // date (10 December), not its entry date (12 December).
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_OPE, TP_PROD, QTD_DISP, DATA_COMPRA FROM LOTES_COMPRA")),
              QStringList{QStringLiteral("C|1|30|10/12/2026")});
    // Another note of the same supplier and number begun at another time is another note.
    EXPECT_EQ(leNota(*aplicativo, {1, 4567, 36002}).cab.codFor, 0);
    // The duplicate test goes by supplier, number and series and takes no integrador, so it finds
    // the same paper note even when it was begun at another time.
    EXPECT_TRUE(notaJaGravada(*aplicativo, 1, 4567, QStringLiteral("2")));
    EXPECT_FALSE(notaJaGravada(*aplicativo, 1, 4567, QStringLiteral("3")));
}

TEST_F(NotaCompraBanco, ABareNoteIsStoredWithItsDefaults)
{
    NotaCompra n;
    n.cab = cabecalho(1, 88, QString());
    n.cab.integrador = 100;
    ItemCompra i;
    i.nroItem = 1;
    i.codMer = 501;
    i.vlrUni = 9.999_dec;
    i.subTot = 10.00_dec;
    n.itens = {i};
    // With false, VLR_COM_4 stays at 0 and the unit value lives in VLR_UNI alone. Reading must
    // then fall back on VLR_UNI, which the 9.999 below confirms.
    grava(n, false);
    // 30/12/1899 is day zero of Delphi's date type and stands for a date left empty. The missing
    // series becomes UN, and the missing key a real NULL, not an empty text.
    EXPECT_EQ(linhas(QStringLiteral("SELECT SERIE, E_NFE, TIPO_COMPRA, CHAVE_NFE IS NULL, DATA_PED FROM COMPRAS")),
              QStringList{QStringLiteral("UN|F|V|True|30/12/1899")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT GRADE IS NULL, ID_GRADE, VLR_COM_4, COD_NCM IS NULL FROM ITENSCOMPRA")),
              QStringList{QStringLiteral("True|0|0|True")});
    const NotaCompra lida = leNota(*aplicativo, n.id());
    EXPECT_EQ(lida.cab.serie, QStringLiteral("UN"));
    EXPECT_FALSE(lida.cab.nfe);
    EXPECT_TRUE(lida.cab.chaveNfe.isEmpty());
    EXPECT_FALSE(lida.cab.dataPedC.isValid()); // the stored empty date reads as none
    EXPECT_EQ(lida.cab.situacao, situacoesDocumento().first());
    // value(0) gives a default item when the list is empty, so a lost item shows up as a failed
    // comparison instead of an access out of range.
    EXPECT_EQ(lida.itens.value(0).vlrUni, 9.999_dec);
    // The duplicate test of a note typed without series finds the one stored as "UN".
    EXPECT_TRUE(notaJaGravada(*aplicativo, 1, 88, serieGravada(QString())));
    // The access key is looked for by an index.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = "
                                   "S.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'COMPRAS' AND S.RDB$FIELD_NAME = 'CHAVE_NFE'"))
                  .toInt(),
              1);
}

TEST_F(NotaCompraBanco, HeaderChecksGatherEveryRejection)
{
    NotaCompra gravada;
    gravada.cab = cabecalho(1, 700, QStringLiteral("1"));
    // A header alone is enough here: without items, lots or serials the other inserts have nothing
    // to write.
    grava(gravada, false);
    const FornecedorCompra empresa = fornecedorCompra(*aplicativo, 1);
    const FornecedorCompra pessoa = fornecedorCompra(*aplicativo, 2);
    // The cases below depend on these two having been read properly. A supplier that was not found
    // could make a key pass or fail for the wrong reason.
    ASSERT_EQ(empresa.nome, QStringLiteral("DISTRIBUIDORA SUL"));
    ASSERT_TRUE(pessoa.pessoa());

    // The same number and series for the same supplier: refused for a new note, not in alteration.
    CabecalhoCompra c = cabecalho(1, 700, QStringLiteral("1"));
    // The header is passed as something the check may change, as the series 890 case shows. The
    // flag tells whether a stored note is being altered, in which case finding the note itself is
    // no duplicate.
    EXPECT_EQ(TestaSerie_dados_inicias(*aplicativo, c, false, empresa, verifica), QStringList{kMsgNotaDuplicada});
    EXPECT_TRUE(TestaSerie_dados_inicias(*aplicativo, c, true, empresa, verifica).isEmpty());
    c.serie = QStringLiteral("2");
    EXPECT_TRUE(TestaSerie_dados_inicias(*aplicativo, c, false, empresa, verifica).isEmpty());

    // Nature and dates, all listed together.
    CabecalhoCompra vazio = cabecalho(1, 701, QStringLiteral("1"));
    vazio.codNat = 0;
    vazio.dataEmi = QDate();
    vazio.dataEnt = QDate();
    // The whole list is compared, so the order of the messages counts as well: nature, then issue
    // date, then entry date.
    EXPECT_EQ(TestaSerie_dados_inicias(*aplicativo, vazio, false, empresa, verifica),
              (QStringList{kMsgSemNatureza, kMsgSemEmissao, kMsgSemEntrada}));
    CabecalhoCompra invertida = cabecalho(1, 701, QStringLiteral("1"));
    // One day before the issue date of 10 December set by cabecalho.
    invertida.dataEnt = QDate(2026, 12, 9);
    EXPECT_EQ(TestaSerie_dados_inicias(*aplicativo, invertida, false, empresa, verifica), QStringList{kMsgEntradaAntes});

    // The access key: the company's CNPJ is compared, a person's is not, nor with situation 8.
    const QString outraEmpresa = chaveDe(QStringLiteral("99888777000166"), 702, QStringLiteral("2612"));
    struct Caso {
        const char* caso;
        QString chave;
        // Points to the suppliers read above, which outlive the table. The same pointer supplies
        // both the code put in the header and the data checked against the key.
        const FornecedorCompra* fornecedor;
        QString situacao;
        bool aceita;
    };
    const Caso casos[] = {
        {"the supplier's own key", chaveDe(QStringLiteral("11222333000181"), 702, QStringLiteral("2612")), &empresa, kSituacaoNovaNota, true},
        {"another CNPJ", outraEmpresa, &empresa, kSituacaoNovaNota, false},
        {"another CNPJ, situation 8", outraEmpresa, &empresa, situacoesDocumento().at(4), true},
        {"another CNPJ, a person", outraEmpresa, &pessoa, kSituacaoNovaNota, true},
        {"another number", chaveDe(QStringLiteral("11222333000181"), 703, QStringLiteral("2612")), &empresa, kSituacaoNovaNota, false},
        {"another month", chaveDe(QStringLiteral("11222333000181"), 702, QStringLiteral("2611")), &empresa, kSituacaoNovaNota, false},
        {"letters in the key", QStringLiteral("4326121122233300018155001ABC000702112345678"), &empresa, kSituacaoNovaNota, false},
        {"a short key", QStringLiteral("4326"), &empresa, kSituacaoNovaNota, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        // The number 702 is not stored for either supplier, so the duplicate check stays silent
        // and a rejection can only come from the key.
        CabecalhoCompra h = cabecalho(k.fornecedor->codigo, 702, QStringLiteral("1"));
        h.chaveNfe = k.chave;
        h.situacao = k.situacao;
        const QStringList r = TestaSerie_dados_inicias(*aplicativo, h, false, *k.fornecedor, verifica);
        EXPECT_EQ(r.isEmpty(), k.aceita) << r.join(QLatin1Char('|')).toStdString();
        // A malformed key has to be refused in the application's own words. The text of a failed
        // number conversion must not reach the user.
        for (const QString& linha : r) EXPECT_FALSE(linha.contains(QLatin1String("conver"), Qt::CaseInsensitive));
    }
    // An electronic note without a key is checked too.
    CabecalhoCompra semChave = cabecalho(1, 704, QStringLiteral("1"));
    semChave.nfe = true;
    EXPECT_EQ(TestaSerie_dados_inicias(*aplicativo, semChave, false, empresa, verifica).size(), 1);

    // Series 890: the situation becomes 8 (and the next check leaves the CNPJ out).
    CabecalhoCompra especial = cabecalho(1, 702, QStringLiteral("890"));
    especial.chaveNfe = outraEmpresa;
    // Two calls on the same header are needed. In the first, the key is judged under the old
    // situation, so the foreign CNPJ is refused, and the situation is changed in the header; the
    // second call starts from situation 8 and accepts the same key.
    EXPECT_EQ(TestaSerie_dados_inicias(*aplicativo, especial, false, empresa, verifica).size(), 1);
    EXPECT_EQ(especial.situacao, QStringLiteral("8 - Doc. fiscal emitido c/ base em Regime Especial"));
    EXPECT_TRUE(TestaSerie_dados_inicias(*aplicativo, especial, false, empresa, verifica).isEmpty());

    // A key of 41 characters or more marks the note electronic, even when it fails the check.
    CabecalhoCompra k40 = cabecalho(1, 705, QString()), k41 = k40;
    k40.chaveNfe = QString(40, QLatin1Char('1'));
    k41.chaveNfe = QString(41, QLatin1Char('1'));
    marcaNotaEletronica(k40);
    marcaNotaEletronica(k41);
    EXPECT_FALSE(k40.nfe);
    EXPECT_TRUE(k41.nfe);
}

TEST_F(NotaCompraBanco, NaturesOfEntryByTheSuppliersState)
{
    const QString uf = ufDaEmpresa(*gerencia, 1);
    // The expected lists below hold only for a company in RS, so a different state in the
    // fixture's data stops the test here.
    ASSERT_EQ(uf, QStringLiteral("RS"));
    // Keeps the order of the list, so the comparisons below also check the sorting: COMPRA FORA,
    // COMPRA ST FORA, IMPORTACAO gives 11, 16, 12 and not the order of the codes.
    auto codigos = [](const QList<NaturezaCompra>& l) {
        QList<int> r;
        for (const NaturezaCompra& n : l) r << n.codNat;
        return r;
    };
    // Another state: CFOP 2 and 3, by name; the company's: 1 and 3. Inactive and "999" never.
    EXPECT_EQ(codigos(naturezasDeCompra(*aplicativo, QStringLiteral("SC"), uf)), (QList<int>{11, 16, 12}));
    // The state in lower case must still count as the company's own; a comparison sensitive to
    // case would return the natures for another state.
    EXPECT_EQ(codigos(naturezasDeCompra(*aplicativo, QStringLiteral("rs"), uf)), (QList<int>{10, 12}));
    EXPECT_EQ(codigos(naturezasDeEntrada(*aplicativo)), (QList<int>{10, 11, 16, 12}));
    EXPECT_EQ(codigos(naturezasDeEntrada(*aplicativo, QStringLiteral("2"))), (QList<int>{11, 16}));
    EXPECT_FALSE(naturezasDeCompra(*aplicativo, QStringLiteral("SC"), uf).last().atualizaCompra);
}

TEST_F(NotaCompraBanco, TheLastPurchaseOfAProductGivesItsTaxes)
{
    // COD_CFOP is 0 here, so the nature can be found only through the CFOP 2.403, which leads to
    // 16. The next row has the code 10 and needs no such search.
    sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_ST, CST_ICMS, CST_PC, CFOP, COD_CFOP, P_ICM, P_ICM_ST, P_MVA, "
                       "P_IPI, P_PIS, P_COFINS) VALUES (2, 501, '010', '50', '2.403', 0, 12, 18, 40, 5, 1.65, 7.6)"));
    sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_ST, CST_ICMS, CST_PC, CFOP, COD_CFOP, P_ICM) VALUES "
                       "(1, 502, '000', '98', '1.102', 10, 18)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QList<NaturezaCompra> nat = naturezasDeEntrada(*aplicativo);
    // Bought before only from supplier 2: supplier 1 gets that purchase's taxes.
    const auto outra = ultimaCompra(*aplicativo, 1, 501);
    ASSERT_TRUE(outra.has_value());
    EXPECT_EQ(outra->cstIcms, QStringLiteral("010"));
    EXPECT_EQ(outra->pIcmSt, 18_dec);
    EXPECT_EQ(outra->pMva, 40_dec);
    EXPECT_EQ(outra->pPis, 1.65_dec);
    // naturezaDaUltimaCompra returns a position in the list it is given, so the result has meaning
    // only with that same list. QList::value turns a position out of range into a default nature,
    // which fails the comparison instead of crashing.
    EXPECT_EQ(nat.value(naturezaDaUltimaCompra(nat, *outra)).codNat, 16); // by the CFOP's digits
    const auto propria = ultimaCompra(*aplicativo, 1, 502);
    ASSERT_TRUE(propria.has_value());
    EXPECT_EQ(nat.value(naturezaDaUltimaCompra(nat, *propria)).codNat, 10); // by its code
    // Product 503 has no row from either supplier, and that gives an empty optional, not a
    // purchase with zero taxes.
    EXPECT_FALSE(ultimaCompra(*aplicativo, 1, 503).has_value());
}

// The item dialog's confirmation: every rejection of a row, and the values it leaves.
TEST(ItemCompraDialogo, TheConfirmationChecks)
{
    // An item the checks accept: 2 × 1 × 50 = 100, with 18 % ICMS making 18.00. Subtotal and ICMS
    // value are left for TestaSaida to work out, and each case then changes only what it is about.
    auto base = [] {
        ValoresItem v;
        v.codMer = 501;
        v.qtd = 2_dec;
        v.multi = 1_dec;
        v.vlrUni = 50_dec;
        v.cst = QStringLiteral("000");
        v.pIcms = 18_dec;
        return v;
    };
    struct Caso {
        const char* caso;
        std::function<void(ValoresItem&)> ajuste;
        QStringList rejeitados;
    };
    // The CST text has an origin digit in front of the code, so 020 is code 20 and 0101 is CSOSN
    // 101. For code 20, 18.00 is exactly 18 % of the full 100 and is refused, while 12.60, which
    // is 18 % of a base of 70, passes. The PIS/COFINS cases switch their panel on explicitly; the
    // plain item, which does not, is accepted without those rates.
    const Caso casos[] = {
        {"a plain item", [](ValoresItem&) {}, {}},
        {"nothing typed", [](ValoresItem& v) { v = ValoresItem{}; },
         {"Produto não informado.", "Valor unitário não informado.", "Quantidade não informada.", "Subtotal não informado."}},
        {"negative unit value", [](ValoresItem& v) { v.vlrUni = -1_dec; }, {"Valor unitário não informado.", "Subtotal não informado."}},
        {"code 0 without rate", [](ValoresItem& v) { v.pIcms = 0; },
         {"Valor de ICMS não informado.", "Alíquota de ICMS não informada."}},
        {"CST 20 with the full-base value", [](ValoresItem& v) { v.cst = QStringLiteral("020"); v.vlrIcms = 18.00_dec; },
         {"CST de ICMS = 20 ou 70 com redução da base, e valor do ICMS calculado sobre base total."}},
        {"CST 20 with a reduced value", [](ValoresItem& v) { v.cst = QStringLiteral("020"); v.vlrIcms = 12.60_dec; }, {}},
        {"CSOSN 101 with the SPED setting, no rate", [](ValoresItem& v) { v.cst = QStringLiteral("0101"); v.pIcms = 0; v.spedFiscal = true; },
         {"Alíquota de Crédito de ICMS não informada."}},
        {"code 10 without MVA and ST rate", [](ValoresItem& v) { v.cst = QStringLiteral("010"); },
         {"Alíquota de MVA não informada.", "Alíquota de ICMS ST não informada."}},
        {"PIS/COFINS 98 needs no rates", [](ValoresItem& v) { v.painelPis = true; v.tipoPc = QStringLiteral("98 = Outras Entradas"); }, {}},
        {"PIS/COFINS 50 needs both", [](ValoresItem& v) { v.painelPis = true; v.tipoPc = QStringLiteral("50 = Oper. c/ Direito"); },
         {"Alíquota de PIS não informada.", "Alíquota de COFINS não informada."}},
        {"PIS/COFINS below 50", [](ValoresItem& v) { v.painelPis = true; v.tipoPc = QStringLiteral("01 = Saida"); },
         {"CST de PIS COFINS inválida."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // TestaSaida writes its results into the values it receives, so each case needs a new set;
        // a shared one would carry the subtotal and ICMS of the case before.
        ValoresItem v = base();
        c.ajuste(v);
        const Confirmacao r = TestaSaida(v, false);
        QStringList esperado;
        for (const QString& s : c.rejeitados) esperado << s;
        EXPECT_EQ(r.rejeitados, esperado);
        EXPECT_EQ(r.aceito, esperado.isEmpty());
    }
    // What it leaves: the subtotal and ICMS worked out, CSOSN 101 without the setting at rate 0,
    // an ST code's MVA kept, another's cleared, the IPI value.
    ValoresItem v = base();
    // Traced through: 100 less 10 % is 90.00, 18 % of that is 16.20 of ICMS and 5 % is 4.50 of
    // IPI. Both taxes are taken after the discount.
    v.descontoPerc = 10_dec;
    v.pIpi = 5_dec;
    v.pMva = 40_dec; // cleared: code 0 carries no ST
    ASSERT_TRUE(TestaSaida(v, false).aceito);
    EXPECT_EQ(v.subTot, 90.00_dec);
    EXPECT_EQ(v.vlrIcms, 16.20_dec);
    EXPECT_EQ(v.vlrIpi, 4.50_dec);
    EXPECT_TRUE(v.pMva.isZero());
    ValoresItem simples = base();
    simples.cst = QStringLiteral("0101");
    simples.pIcms = 2.5_dec;
    ASSERT_TRUE(TestaSaida(simples, false).aceito);
    EXPECT_TRUE(simples.pIcms.isZero() && simples.vlrIcms.isZero());
    ValoresItem sessenta = base();
    sessenta.cst = QStringLiteral("060");
    // Code 60 shows no ST fields in the dialog, as the next test has it, and still keeps its MVA.
    // Whether a field is shown and whether its value is kept are separate rules.
    sessenta.pMva = 35_dec;
    ASSERT_TRUE(TestaSaida(sessenta, false).aceito);
    EXPECT_EQ(sessenta.pMva, 35_dec);
    // An inactive product: refused unless the user said Yes.
    ValoresItem inativo = base();
    inativo.ativo = false;
    // The second argument carries the user's answer to the question about the inactive product.
    // The values are otherwise valid, so the answer alone decides between these two calls.
    EXPECT_FALSE(TestaSaida(inativo, false).aceito);
    EXPECT_TRUE(TestaSaida(inativo, true).aceito);
}

TEST(ItemCompraDialogo, FieldsShownByCstAndTheFieldArithmetic)
{
    struct Caso {
        int cst;
        // The first flag stands for the own ICMS fields, the second for the ST ones. The function
        // takes the code as a number without the origin digit, CST and CSOSN alike.
        CamposIcms campos;
    };
    for (const Caso& c : {Caso{10, {true, true}}, Caso{70, {true, true}}, Caso{201, {true, true}}, Caso{30, {false, true}},
                          Caso{202, {false, true}}, Caso{203, {false, true}}, Caso{40, {false, false}}, Caso{60, {false, false}},
                          Caso{500, {false, false}}, Caso{102, {false, false}}, Caso{0, {true, false}}, Caso{20, {true, false}},
                          Caso{101, {true, false}}, Caso{90, {true, false}}})
        EXPECT_EQ(camposIcmsDoCst(c.cst), c.campos) << c.cst;
    ValoresItem v;
    v.qtd = 3_dec;
    v.multi = 0.333_dec;
    calculaQtdTotal(v);
    EXPECT_EQ(v.qtdTotal, 0.999_dec);
    v.subTot = 10.00_dec;
    v.descontoPerc = 5_dec;
    // The divisor is the quantity, not the total quantity: 10.00 / 3 gives 3.3333 to four
    // decimals, whereas dividing by 0.999 would give 10.0100.
    unitarioDoSubTotal(v); // no unit value: taken from the subtotal, discount dropped
    EXPECT_EQ(v.vlrUni, 3.3333_dec);
    EXPECT_TRUE(v.descontoPerc.isZero());
    v.bcStRet = 20.10_dec;
    v.pStRet = 12.5_dec; // 2.5125
    // 12.5 % of 20.10 is 2.5125, kept as 2.51.
    EXPECT_EQ(valorStRetido(v), 2.51_dec);
    ValoresItem z;
    z.subTot = 10.00_dec;
    unitarioDoSubTotal(z); // quantity 0: no unit value, never a division by zero
    EXPECT_TRUE(z.vlrUni.isZero());
}

} // namespace
