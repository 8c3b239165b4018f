// The MDF-e store: every check listed together, the documents' checks and the exact totals they
// add and take back, the save as its rows (the vehicles' numbering, the counts of NF-e and CT-e,
// the insurance proposed to the next manifest), the towns each kind of document brings, and a
// save whose process is killed leaving nothing.
#include "MdfeFixture.h"
#include "tests/support/FalhaCommit.h"

#include <platform/db/Query.h>
#include <tests/support/ProcessoFilho.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {

using namespace vk::mdfe;
using vk::Decimal;
using vk::test::chaveMdfe;
using vk::test::MdfeFixture;

// Checks the manifest's rules and its storage without the entry window. The rule tests change a
// valid manifest or document one case at a time and compare the full list of messages, or follow
// the totals through additions and removals. The storage tests save through the fixture's
// databases and read header and lines back as text joined by bars, since a manifest lives in the
// CT-e's own tables. The reading tests take a document from a file or from the stored tables and
// pass its towns to the manifest. The last group runs a child process that kills itself in the
// middle of a save, after which the parent reopens the databases and looks for leftovers.
class GravacaoMdfe : public MdfeFixture {};

// A plain TEST: the fixture serves here just for its static builders, so no database is opened.
TEST(RegrasMdfe, EveryRejectedFieldTogether)
{
    struct Caso {
        const char* nome;
        // Receives a fresh copy of the valid manifest and spoils it, so the cases do not depend on
        // their order.
        std::function<void(MdfeDigitado&)> muda;
        bool empresaVisivel;
        // The whole list in the order the checks give it; a missing, extra or swapped message
        // fails the case.
        QStringList esperadas;
    };
    const QString cte = chaveMdfe(57, 9);
    const Caso casos[] = {
        {"an empty manifest of a carrier with the company list shown",
         [](MdfeDigitado& m) { m = MdfeDigitado(); },
         true,
         {QString::fromUtf8("Empresa não informada."), QString::fromUtf8("Estado / Cidade inicial não informado."),
          QString::fromUtf8("Estado / Cidade final não informado."), QString::fromUtf8("Motorista não informado."),
          QString::fromUtf8("Valor total não informado."), QString::fromUtf8("E preciso informar ao menos uma NFE ou CTE."),
          QString::fromUtf8("Veículo de tração não informado."),
          QString::fromUtf8("Contratante deve ser informado para tipo de emissor - Prestador de serviço"),
          QString::fromUtf8("Cep de carregamento inválido"), QString::fromUtf8("Cep de descarregamento inválido")}},
        {"a CT-e in an own-cargo manifest",
         [](MdfeDigitado& m) {
             // Placed in the list without adding to the totals. The manifest already has a total
             // of its own, so the one message left is about the model.
             DocumentoMdfe d = MdfeFixture::documento(57, 9, "10", "0");
             m.documentos << d;
         },
         false,
         {QStringLiteral("Item de nota invalido para modelo de operacao 57 chave= ") + cte}},
        {"an NF-e in a carrier's manifest, with its contracting party",
         [](MdfeDigitado& m) {
             // Kind 1 makes it a carrier's manifest, which also needs a contracting party. Filling
             // in codRemet keeps that other message away and leaves the one about the NF-e.
             m.tipoServ = 1;
             m.codRemet = 7;
         },
         false,
         {QStringLiteral("Item de nota invalido para modelo de operacao 55 chave= ") + chaveMdfe(55, 1)}},
        {"CEPs of zeros", [](MdfeDigitado& m) { m.cepIni = QStringLiteral("00.000-000"); m.cepFim = QStringLiteral("  .   -   "); }, false,
         {QString::fromUtf8("Cep de carregamento inválido"), QString::fromUtf8("Cep de descarregamento inválido")}},
        {"a total brought to zero by hand", [](MdfeDigitado& m) { m.vlrTotServ = Decimal(); }, false, {QString::fromUtf8("Valor total não informado.")}},
        {"only a trailer", [](MdfeDigitado& m) { m.veiculos[0] = 0; m.veiculos[1] = 3; }, false,
         {QString::fromUtf8("Veículo de tração não informado.")}},
        {"the valid manifest", [](MdfeDigitado&) {}, false, {}},
        // The insurance: the insurer named with a valid CNPJ whoever insures.
        {"the emitter insuring, the insurer's CNPJ blank", [](MdfeDigitado& m) { m.cnpjSeg.clear(); }, false,
         {QString::fromUtf8("Seguro: CNPJ da seguradora inválido ou não informado.")}},
        {"the emitter insuring, the CNPJ mistyped", [](MdfeDigitado& m) { m.cnpjSeg = QStringLiteral("11.444.777/0001-62"); }, false,
         {QString::fromUtf8("Seguro: CNPJ da seguradora inválido ou não informado.")}},
        {"a CNPJ without the insurer's name", [](MdfeDigitado& m) { m.nomeSeg = QStringLiteral("  "); }, false,
         {QString::fromUtf8("Seguro: nome da seguradora não informado.")}},
        {"the contracting party insuring without its document", [](MdfeDigitado& m) { m.respSeg = 2; m.cpfCnpjResp = QStringLiteral("123.456.789-00"); }, false,
         {QString::fromUtf8("Seguro: CNPJ/CPF do responsável pela contratação inválido ou não informado.")}},
        {"the contracting party insuring with its CPF", [](MdfeDigitado& m) { m.respSeg = 2; }, false, {}},
        {"a policy without its responsible", [](MdfeDigitado& m) { m.respSeg = 0; }, false,
         {QString::fromUtf8("Seguro: responsável pelo seguro não informado.")}},
        {"no insurance at all",
         [](MdfeDigitado& m) {
             // With these five blank there is no insurance to check, and a responsible of 0 is
             // accepted, unlike in the case before. The responsible's CPF stays filled in and does
             // not count as insurance by itself.
             m.respSeg = 0;
             m.nomeSeg.clear();
             m.cnpjSeg.clear();
             m.nroApol.clear();
             m.nAver.clear();
         },
         false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MdfeDigitado m = MdfeFixture::mdfeValido();
        c.muda(m);
        EXPECT_EQ(validaMdfe(m, c.empresaVisivel), c.esperadas);
    }
}

TEST(RegrasMdfe, TheDocumentChecksAndTotalsTakenBackExactly)
{
    struct Caso {
        const char* nome;
        std::function<void(DocumentoMdfe&)> muda;
        QStringList esperadas;
    };
    // Stands for the documents already on the manifest. The cases start from number 2, so the key
    // is repeated just where a case makes it so.
    const QList<DocumentoMdfe> lista{MdfeFixture::documento(55, 1, "10", "1")};
    // The wrong digit is the right one plus one, modulo 10, so it differs whatever the key: 4
    // becomes 5 and 9 becomes 0. The first 43 digits stay, which keeps the length right and brings
    // out the message about the digit instead of the one about the key.
    const Caso casos[] = {
        {"a good one", [](DocumentoMdfe&) {}, {}},
        {"a wrong check digit",
         [](DocumentoMdfe& d) { d.chave = d.chave.left(43) + QString::number((d.chave.right(1).toInt() + 1) % 10); },
         {QString::fromUtf8("Dígito verificador da NFE não confere.")}},
        {"a short key", [](DocumentoMdfe& d) { d.chave = QStringLiteral("123"); }, {QString::fromUtf8("Chave NFE Inválida.")}},
        {"the key already on the manifest", [](DocumentoMdfe& d) { d.chave = chaveMdfe(55, 1); }, {kChaveRepetida}},
        {"nothing but a key",
         [](DocumentoMdfe& d) {
             // The key of number 2 is left whole and raises no message of its own. The three
             // others come together, in this order.
             d.numero = 0;
             d.vtot = Decimal();
             d.serie = -1;
         },
         {QString::fromUtf8("Número não informado"), QString::fromUtf8("Valor não informado"), QString::fromUtf8("Série inválida")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoMdfe d = MdfeFixture::documento(55, 2, "10", "1");
        c.muda(d);
        EXPECT_EQ(validaDocumento(d, lista), c.esperadas);
    }

    // Weights of four decimals and totals of cents add and go back exactly, even after the
    // totals were typed over in between.
    MdfeDigitado m;
    const DocumentoMdfe a = MdfeFixture::documento(55, 1, "0.10", "0.0001");
    const DocumentoMdfe b = MdfeFixture::documento(55, 2, "0.20", "1234.5678");
    const DocumentoMdfe c = MdfeFixture::documento(55, 3, "999999.99", "0.3333");
    // The sums are 0.10 + 0.20 + 999999.99 = 1000000.29 in value and 0.0001 + 1234.5678 + 0.3333 =
    // 1234.9012 in weight. Small and large amounts are mixed because binary floating point could
    // lose the last digit.
    for (const DocumentoMdfe& d : {a, b, c}) somaDocumento(m, d);
    EXPECT_EQ(m.vlrTotServ.toString(), QStringLiteral("1000000.29"));
    EXPECT_EQ(m.vlrPesFrt.toString(), QStringLiteral("1234.9012"));
    // Taking back the middle document leaves 1000000.09 and 0.3334, whatever the order in which
    // they were added.
    tiraDocumento(m, b);
    EXPECT_EQ(m.vlrTotServ.toString(), QStringLiteral("1000000.09"));
    EXPECT_EQ(m.vlrPesFrt.toString(), QStringLiteral("0.3334"));
    m.vlrTotServ = Decimal::parse("5.00"); // typed by hand
    // The subtraction starts from the typed total, 5.00 - 0.10 = 4.90, and not from the documents
    // still there. The weight was not typed over and goes on from 0.3334 to 0.3333.
    tiraDocumento(m, a);
    EXPECT_EQ(m.vlrTotServ.toString(), QStringLiteral("4.90"));
    EXPECT_EQ(m.vlrPesFrt.toString(), QStringLiteral("0.3333"));
}

TEST_F(GravacaoMdfe, TheSaveAsItsRows)
{
    struct Caso {
        const char* nome;
        int documentos;
        // Position 0 is the traction and 1 to 3 are the trailers; 0 in a position means no vehicle
        // there.
        int veiculos[4];
        QStringList itens;
        int nfe, cte;
    };
    // The traction has the fixed number 99999. The first trailer gets the count of documents plus
    // 2, and one more when there is a traction: 3 + 2 + 1 = 6 in the second case, 3 + 2 = 5 in the
    // third. An empty position uses up no number, so trailer 3 follows trailer 1 as 7.
    const Caso casos[] = {
        {"own cargo, one NF-e, no trailer", 1, {1, 0, 0, 0}, {"NOTA|1|55|", "VEICULO|99999||1", "SEGURO|1||"}, 1, 0},
        {"three documents, traction and trailers 1 and 3", 3, {1, 3, 0, 5},
         {"NOTA|1|55|", "NOTA|2|55|", "NOTA|3|55|", "VEICULO|99999||1", "VEICULO|6||3", "VEICULO|7||5", "SEGURO|1||"}, 3, 0},
        {"three documents and only trailer 1", 3, {0, 4, 0, 0}, {"NOTA|1|55|", "NOTA|2|55|", "NOTA|3|55|", "VEICULO|5||4", "SEGURO|1||"}, 3, 0},
    };
    int anterior = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MdfeDigitado m = mdfeValido();
        m.documentos.clear();
        // The valid manifest comes with the totals of its own document, just removed from the
        // list. Left there, its 1000.00 would be added to the values below.
        m.vlrTotServ = m.vlrPesFrt = Decimal();
        for (int i = 1; i <= c.documentos; ++i) {
            m.documentos << documento(55, i, "100.10", "0.0005");
            // Adds to the totals alone; the list is filled separately by the line before.
            somaDocumento(m, m.documentos.last());
        }
        std::copy(std::begin(c.veiculos), std::end(c.veiculos), m.veiculos);
        const MdfeGravado g = vk::mdfe::GravaMdfe(contexto(), m, 3, 1);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        // Consecutive codes from the CT-e's generator.
        if (anterior) EXPECT_EQ(g.codigo, anterior + 1);
        // Kept for the next case, whose code must be this one plus one. The check is skipped while
        // this is 0, and nothing else may be stored between two cases or the codes would no longer
        // be consecutive.
        anterior = g.codigo;
        EXPECT_EQ(itensMdfe(g.codigo), c.itens);
        // COD_EXPED and COD_RECEB hold the counts of NF-e and CT-e on a manifest. Three documents
        // of 100.10 and 0.0005 give 3|0|300.30|0.0015.
        EXPECT_EQ(linhas(QStringLiteral("SELECT COD_EXPED, COD_RECEB, CAST(VLR_TOT AS VARCHAR(20)), CAST(VLR_PESO_VOL AS VARCHAR(20)) FROM CTE "
                                        "WHERE NRO_CTE = %1").arg(g.codigo)),
                  QStringList{QStringLiteral("%1|%2|%3|%4")
                                  .arg(c.nfe)
                                  .arg(c.cte)
                                  .arg((Decimal::parse("100.10") * Decimal(c.documentos)).round(2).toString())
                                  .arg((Decimal::parse("0.0005") * Decimal(c.documentos)).round(4).toString())});
    }

    // Every column of the header and of the lines of the valid manifest.
    const MdfeGravado g = grava(mdfeValido());
    ASSERT_TRUE(g);
    // Read the expected text against the column list, as several names mislead here: CARAC_SERV
    // and CARAC_ADC hold the CEPs, OBS_ICMS the states of the route, CID_O_C_FRET and COD_NAT the
    // municipal codes of the two ends. The key is empty and the number 0, since the manifest is
    // saved and not yet issued.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, DATA_PREV, HORA_EMI, CTE_IMP, CHAVE_CTE, MODELO_CTE, COD_EMP, "
                                    "TIPO_SERV, MOD_CTE, COD_REMET, CID_INI, UF_INI, CID_FIM, UF_FIM, CARAC_SERV, CARAC_ADC, OBS_ICMS, OBS_FRETE, "
                                    "COD_EXPED, COD_RECEB, CAST(VLR_PESO_VOL AS VARCHAR(20)), CAST(VLR_FRE AS VARCHAR(20)), "
                                    "CAST(VLR_TOT AS VARCHAR(20)), CID_O_C_FRET, COD_NAT, COD_MOTORISTA, PROD_PREDOM, STATUS, OUTR_CARACT "
                                    "FROM CTE WHERE NRO_CTE = %1").arg(g.codigo)),
              QStringList{QStringLiteral("0|3|10/12/2026|11/12/2026|10:20:30|F||58|1|2|1|0|PORTO ALEGRE|RS|CHAPECO|SC|90.000-000|89.800-000|RS\nSC|"
                                         "FRAGIL|1|0|1.2345|1.00|1000.00|4314902|4204202|1|GRAOS|0-Aguardando|05 - Carga Geral")});
    // RDB$DB_KEY is Firebird's physical position of a record and stands in here for the order of
    // insertion. The insurance line borrows columns too: AVERB-9 is in CHAVE_NFE and the insurer's
    // CNPJ in TIPO_MEDIDA. Columns a line does not use come out empty between the bars.
    EXPECT_EQ(linhas(QStringLiteral("SELECT ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, DATA_NOTA, NRO_NOTA, SERIE_NOTA, MOD_NOTA, "
                                    "CAST(PESO_NOTA AS VARCHAR(20)), COD_VEICULO, NOME_SEG, NRO_APOL, RESP_SEG, CPFCNPJ_RESP, TIPO_MEDIDA "
                                    "FROM CTE_ITEM WHERE NRO_CTE = %1 ORDER BY RDB$DB_KEY").arg(g.codigo)),
              (QStringList{QStringLiteral("NOTA|1|%1|09/12/2026|1|1|55|1.2345||||||").arg(chaveMdfe(55, 1)), QStringLiteral("VEICULO|99999|||||||1|||||"),
                           QStringLiteral("SEGURO|1|AVERB-9|||||||SEGURADORA|AP-1|1|12345678909|11444777000161")}));
}

TEST_F(GravacaoMdfe, TheInsuranceOfTheLastManifestIsProposed)
{
    MdfeDigitado p;
    // Filled in beforehand, so that finding it empty shows the proposal cleared the old value and
    // did not merely leave the manifest alone.
    p.nomeSeg = QStringLiteral("OUTRA");
    seguroProposto(*aplicativo, p);
    EXPECT_TRUE(p.nomeSeg.isEmpty()); // a first manifest proposes nothing
    EXPECT_EQ(p.respSeg, 0);
    // A CT-e's insurance is not a manifest's.
    ASSERT_TRUE(grava(cteValido(2)));
    // CT-e and manifests share their tables, so the search for the last insurance has to tell them
    // apart.
    seguroProposto(*aplicativo, p);
    EXPECT_TRUE(p.nomeSeg.isEmpty());

    struct Caso {
        const char *responsavel, *mascarado;
    };
    // The length of the stored number picks the mask: 11 digits come back as a CPF and 14 as a
    // CNPJ. The second case is given without a mask and still comes back with one.
    for (const Caso& c : {Caso{"123.456.789-09", "123.456.789-09"}, Caso{"11444777000161", "11.444.777/0001-61"}}) {
        MdfeDigitado m = mdfeValido();
        m.respSeg = 2;
        m.cpfCnpjResp = QLatin1String(c.responsavel);
        ASSERT_TRUE(grava(m));
        // The same p serves both rounds. In the second the CPF of the first has to give way to the
        // CNPJ, which shows that the newest manifest is the one read.
        seguroProposto(*aplicativo, p);
        EXPECT_EQ(p.nomeSeg, QStringLiteral("SEGURADORA"));
        EXPECT_EQ(p.nroApol, QStringLiteral("AP-1"));
        EXPECT_EQ(p.respSeg, 2);
        EXPECT_EQ(p.cpfCnpjResp, QLatin1String(c.mascarado));
        EXPECT_EQ(p.nAver, QStringLiteral("AVERB-9"));
        EXPECT_EQ(p.cnpjSeg, QStringLiteral("11.444.777/0001-61"));
    }
}

TEST_F(GravacaoMdfe, TheTownsEachDocumentBrings)
{
    QTemporaryDir pasta;
    const QString cte = pasta.filePath(QStringLiteral("cte.xml")), nfeXml = pasta.filePath(QStringLiteral("nfe.xml"));
    escreve(cte, xmlCte(chaveMdfe(57, 321)));
    escreve(nfeXml, xmlNfe(chaveMdfe(55, 77)));
    // A stored CT-e to customer 8 (Chapecó) and a stored invoice to customer 8, with its key at
    // the console and its heaviest line's product.
    vk::cte::CteDigitado c = cteValido(2);
    c.prodPredom = QStringLiteral("MILHO");
    c.vlrPesFrt = Decimal::parse("12.3456");
    const vk::cte::CteGravado gc = grava(c);
    ASSERT_TRUE(gc);
    // Gives the stored CT-e the number 45 and a key made for that same number, the key expected
    // below.
    sql(QStringLiteral("UPDATE CTE SET NRO_NOTA_CTE = 45, CHAVE_CTE = :k WHERE NRO_CTE = :n"), {{QStringLiteral("k"), chaveMdfe(57, 45)}, {QStringLiteral("n"), gc.codigo}});
    // The two values differ on purpose: the document's total must be the 95.5 of VLR_TOTAL and not
    // the 90 of VLR_PRO. Code 500 ties this row to its weight and its line below.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, COD_CLI, COD_EMP, VLR_PRO, VLR_TOTAL) "
                       "VALUES (500, 3, 88, 1, '2026-12-08', 8, 1, 90, 95.5)"));
    // The invoice's weight comes from PESO_BRUTO here, 20.13.
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_VEN, COD_CLI, PESO_BRUTO) VALUES (500, 8, 20.13)"));
    produto(1, 10);
    sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'FEIJAO' WHERE COD_RED = 1"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, CONTROL) VALUES (500, 3, 1, 1)"));
    // Commits the invoice written above before it is read back through the context.
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The key is kept apart from the invoice. This row matches it by number 88, series 1 and model
    // 55, not by the code 500.
    fiscal(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, COD_FILIAL, CHAVE_NFE) VALUES (88, '1', 55, 181, :k)"),
           {{QStringLiteral("k"), chaveMdfe(55, 88)}});

    struct Caso {
        const char* nome;
        // A function and not a ready result, so that the reading happens inside the loop and a
        // failure is reported under the name of its case.
        std::function<DocumentoLido()> le;
        QString chave;
        const char *total, *peso, *produto, *ini, *fim;
    };
    // Each route reads state|town|code|CEP. The NF-e file brings nothing but CEPs, hence the empty
    // names and the code 0. The CT-e cases take the general CEP of the town, 90.000-000, while the
    // stored invoice starts from the emitter's own, 90.010-000. The second argument of
    // documentoDoXml is the emitter kind, 1 for CT-e and 2 for NF-e.
    const Caso casos[] = {
        {"a CT-e file: its route, CEPs of its towns", [&] { return documentoDoXml(cte, 1); }, chaveMdfe(57, 321), "350.00", "0", "",
         "RS|IJUI|4310207|98.700-000", "SC|BALNEARIO PICARRAS|4202404|88.380-000"},
        {"an NF-e file: only its CEPs", [&] { return documentoDoXml(nfeXml, 2); }, chaveMdfe(55, 77), "950.50", "0", "Soja em grao",
         "||0|90.010-000", "||0|89.801-001"},
        {"a stored CT-e: the emitter's town and the recipient's", [&] { return documentoDoCte(contexto(), *funcoes, gc.codigo); }, chaveMdfe(57, 45),
         "100.00", "12.3456", "MILHO", "RS|PORTO ALEGRE|4314902|90.000-000", "SC|CHAPECO|4204202|89.800-000"},
        {"a stored invoice: the emitter's town and CEP, the customer's", [&] { return documentoDaNota(contexto(), *funcoes, 500); },
         chaveMdfe(55, 88), "95.50", "20.13", "FEIJAO", "RS|PORTO ALEGRE|4314902|90.010-000", "SC|CHAPECO|4204202|89.800-000"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const DocumentoLido l = k.le();
        ASSERT_TRUE(l.erro.isEmpty()) << l.erro.toStdString();
        EXPECT_EQ(l.documento.chave, k.chave);
        EXPECT_EQ(l.documento.vtot, Decimal::parse(QLatin1String(k.total)));
        EXPECT_EQ(l.documento.peso, Decimal::parse(QLatin1String(k.peso)));
        EXPECT_EQ(l.produto, QLatin1String(k.produto));
        // A new manifest for each case, because towns already filled in would be kept and hide
        // what this document brings.
        MdfeDigitado m;
        add_Mun_in_Mun_fim(m, *nfe, l.modelo, l.ini, l.fim);
        auto lado = [](const QString& uf, const QString& cid, int cod, const QString& cep) {
            return QStringLiteral("%1|%2|%3|%4").arg(uf, cid).arg(cod).arg(cep);
        };
        EXPECT_EQ(lado(m.ufIni, m.cidIni, m.codMunCar, m.cepIni), QLatin1String(k.ini));
        EXPECT_EQ(lado(m.ufFim, m.cidFim, m.codMunDesc, m.cepFim), QLatin1String(k.fim));
        // A second document with other towns leaves them.
        if (m.codMunCar != 0) {
            // Reached when the document brought a town. The NF-e file leaves the code at 0, so it
            // has no town to keep and skips this part.
            const MdfeDigitado antes = m;
            add_Mun_in_Mun_fim(m, *nfe, QStringLiteral("55"), {QStringLiteral("PR"), QStringLiteral("CURITIBA"), 4106902, QStringLiteral("80000000")},
                               {QStringLiteral("PR"), QStringLiteral("LONDRINA"), 4113700, QStringLiteral("86000000")});
            // One field of each end is compared, the starting town and the final CEP, against a
            // second document that differs at both.
            EXPECT_EQ(m.cidIni, antes.cidIni);
            EXPECT_EQ(m.cepFim, antes.cepFim);
        }
    }
    // A town the fiscal table does not know has no CEP.
    EXPECT_EQ(load_cep(*nfe, QStringLiteral("LONGE"), QStringLiteral("AM")), QStringLiteral("00.000-000"));
    // A customer made inactive gives no town.
    rec(QStringLiteral("UPDATE CLIENTES SET ATIVO = 'I' WHERE CODIGO = 8"));
    // The customers are in the receivables database, which has its own commit; the change has to
    // be stored before the CT-e is read again.
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_TRUE(documentoDoCte(contexto(), *funcoes, gc.codigo).fim.cidade.isEmpty());
}

TEST_F(GravacaoMdfe, AFileOfTheWrongModelIsRefused)
{
    QTemporaryDir pasta;
    const QString cte = pasta.filePath(QStringLiteral("cte.xml")), nfeXml = pasta.filePath(QStringLiteral("nfe.xml")),
                  lixo = pasta.filePath(QStringLiteral("lixo.xml"));
    escreve(cte, xmlCte(chaveMdfe(57, 321)));
    escreve(nfeXml, xmlNfe(chaveMdfe(55, 77)));
    // Well-formed XML that is neither a CT-e nor an NF-e. The test asks for some error and does
    // not fix its wording.
    escreve(lixo, "<pedido/>");
    // The emitter kind is crossed with the file on purpose: kind 2 takes model 55 and kind 1 takes
    // 57. The message names the model found in the file, not the one wanted.
    EXPECT_EQ(documentoDoXml(cte, 2).erro, QString::fromUtf8("Modelo de documento 57 não permitido para tipo de emissor"));
    EXPECT_EQ(documentoDoXml(nfeXml, 1).erro, QString::fromUtf8("Modelo de documento 55 não permitido para tipo de emissor"));
    EXPECT_FALSE(documentoDoXml(lixo, 1).erro.isEmpty());
}

TEST_F(GravacaoMdfe, ARefusedCommitStoresNothingAndSays)
{
    // The refusal has to be prepared on the database before it can be switched on by the next call
    // and off again by aceitaCommits.
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    const MdfeGravado g = grava(mdfeValido());
    // The result converts to false on a failed save, and motivo() carries the text for the user.
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    // Commits are accepted again before the second save; without this it would be refused as well.
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM")).toInt(), 0);
    // Tried again: stored once, whole.
    const MdfeGravado h = grava(mdfeValido());
    ASSERT_TRUE(h);
    // The three lines are the note, the traction and the insurance.
    EXPECT_EQ(itensMdfe(h.codigo).size(), 3);
}

// ---- killed while saving ----

struct ParadaMdfe {
    // Serves as the suffix of the test's name, as the value passed to the child and as the word
    // the child prints. It therefore has to be unique and made of characters GoogleTest allows in
    // a name.
    const char* nome;
    const char* rotulo; // the line after which the process dies ("" the header)
};

// The lines are stored as notes, vehicles and then insurance, so the stops fall early, midway and
// at the last line, when the rows are written but not yet committed.
const ParadaMdfe kParadasMdfe[] = {{"DepoisDoCabecalho", ""}, {"DepoisDoVeiculo", "VEICULO"}, {"DepoisDoSeguro", "SEGURO"}};

// Joins the databases of the fixture with the parameter, so that each stop runs as a test of its
// own on a new set.
class GravacaoMdfeParada : public GravacaoMdfe, public ::testing::WithParamInterface<ParadaMdfe> {};

TEST_P(GravacaoMdfeParada, AbsentAtTheNextStart)
{
    const ParadaMdfe& p = GetParam();
    // The parent lets go of the databases before the child opens the same folder, and opens them
    // again once the child is dead.
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("GravacaoMdfeFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    // A child that died earlier, say while opening the databases, would leave the tables empty
    // too. The printed line proves that it reached the stop asked for.
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    // Opening the databases again is the next start of the title: what the dead process left
    // uncommitted must be gone by now.
    reabreModulos();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM")).toInt(), 0);
    // Saved again after the restart: whole.
    const MdfeGravado g = grava(mdfeValido());
    ASSERT_TRUE(g);
    EXPECT_EQ(itensMdfe(g.codigo), (QStringList{"NOTA|1|55|", "VEICULO|99999||1", "SEGURO|1||"}));
}

INSTANTIATE_TEST_SUITE_P(Paradas, GravacaoMdfeParada, ::testing::ValuesIn(kParadasMdfe),
                         [](const ::testing::TestParamInfo<ParadaMdfe>& info) { return std::string(info.param.nome); });

// The parent finds this suite by the filter GravacaoMdfeFilho.*, so renaming it means changing the
// filter too.
class GravacaoMdfeFilho : public vk::test::SoComoFilho<MdfeFixture> {};

TEST_F(GravacaoMdfeFilho, StopsAfterTheLineItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const ParadaMdfe* p = nullptr;
    for (const ParadaMdfe& k : kParadasMdfe)
        if (nome == QLatin1String(k.nome)) p = &k;
    // An unknown or missing name stops the test here. Without a stop to look for, the save would
    // go through.
    ASSERT_NE(p, nullptr);
    const ParadaMdfe parada = *p;
    // Set after the fixture's SetUp, so the statements that prepare the databases do not pass
    // through it. The hook keeps its own copy of the stop.
    vk::db::setStatementHook([parada](const QString&, const QString& s, const QVariantMap& v) {
        // The space after CTE matters: without it the inserts into CTE_ITEM would match as well.
        // An empty label asks for the header.
        const bool cabecalho = s.startsWith(QStringLiteral("INSERT INTO CTE ")) && !*parada.rotulo;
        bool rotulo = false;
        // The label travels as a bound value and not in the SQL text, so it is looked for among
        // the values. An empty label would match an empty value, which is why the next line asks
        // again that there be one.
        for (const QVariant& x : v) rotulo = rotulo || x.toString() == QLatin1String(parada.rotulo);
        const bool linha = s.startsWith(QStringLiteral("INSERT INTO CTE_ITEM")) && *parada.rotulo && rotulo;
        if (cabecalho || linha) {
            std::printf("PARADA %s\n", parada.nome);
            // SIGKILL leaves no time for the output buffer to be written, so without the flush the
            // parent might not see the marker.
            std::fflush(stdout);
            // SIGKILL cannot be caught: no destructor runs and no rollback is sent, so undoing the
            // save is left to the database.
            std::raise(SIGKILL);
        }
    });
    const MdfeGravado g = vk::mdfe::GravaMdfe(contexto(), mdfeValido(), 3, 1);
    // Reached only if no statement matched the stop, for instance after a change in the text of
    // the inserts or in the labels.
    ADD_FAILURE() << "the save went through without stopping: " << g.motivo().toStdString();
}

} // namespace
