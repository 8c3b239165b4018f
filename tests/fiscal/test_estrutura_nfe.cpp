// The structure chain of the fiscal-document database and its reference loads, on a database
// made as the installation ships it (CONFIGNFE, DANFENFE, GERADOR) and real reference files.
#include "ChavesTeste.h"

#include "../support/BusinessFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <data/Operacao.h>
#include <data/LocalizadorBancos.h>
#include <fiscal/nfe/EstruturaNfe.h>
#include <fiscal/nfe/RegistroNfe.h>
#include <schema/AtualizacaoDados.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vk::test::nfe;
using vk::nfe::EstruturaNfe;

namespace {

// Answers a request for any database with the one path in caminho, so a module built on it opens
// the file the test made instead of looking up an installed one. caminho has to be filled in
// before the module is constructed.
struct LocalFixo : LocalizadorBancos {
    QString caminho;
    QString LoadPathIb(const QString&) override { return caminho; }
    QString LoadExtensao(const QString&) override { return QStringLiteral(".VKQ"); }
};

// Runs a query and gives one line of text per row, its fields joined with a bar. Spaces are
// collapsed and letters raised, so a default stored as "default  0" in one database equals
// "DEFAULT 0" in the other, and the padding of CHAR columns does not count.
QStringList consulta(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db);
    q.setSql(sql);
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < q.FieldCount(); ++i) c << q.value(i).toString().simplified().toUpper();
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

// Tables, columns with their types and defaults (not their positions: a column a step adds
// comes last), indexes with their keys, and generators.
QStringList estrutura(vk::db::Database& db)
{
    // A column's default may sit on the column itself or on its domain, hence the COALESCE over
    // both sources. The system flag may be null or 0 for the program's own tables, and both are
    // taken.
    QStringList out = consulta(db, QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
        "f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_LENGTH, "
        "COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE, '') FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    // Grouping folds the segments of an index into one row, so an index that covers other fields
    // shows up as a different line even when its name is the same.
    out << consulta(db, QStringLiteral(
        "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), LIST(TRIM(s.RDB$FIELD_NAME), ',') "
        "FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 GROUP BY 1, 2 ORDER BY 1"));
    // Generators are compared by name alone. Their current values would differ as soon as one
    // database had numbered a row.
    out << consulta(db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    return out;
}

// What one structure has that the other lacks, as text.
std::string diferenca(const QStringList& feita, const QStringList& descrita)
{
    // Compares both ways: "+" marks a line found just in the database the chain worked on, "-" one
    // found just in the described database. Order and repeated lines do not count. Equal
    // structures give an empty text, and a failed comparison prints the very lines that differ.
    QStringList d;
    for (const QString& l : feita)
        if (!descrita.contains(l)) d << QStringLiteral("+ ") + l;
    for (const QString& l : descrita)
        if (!feita.contains(l)) d << QStringLiteral("- ") + l;
    return d.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Gives each test a factory-made fiscal database, a module open on it and a private program
// folder. The databases of BusinessFixture stay beside them and supply the described structure to
// compare with.
class EstruturaFiscal : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        pasta = folder() + QStringLiteral("/programa/");
        // mkpath makes the parent folder as well, so this one call also creates the program
        // folder. arquivo() needs both, because QFile creates no folders.
        QDir().mkpath(pasta + QStringLiteral("Tabela_impostos"));
        local.caminho = folder() + QStringLiteral("/Danfe_fabrica.vkq");
        // The database file must exist, and local must already point at it, before the module is
        // built in the next step.
        EstruturaNfe::criaBancoDeFabrica(parametrosConexao(local.caminho));
        fabrica = std::make_unique<TdtmNFE>(local);
    }
    void TearDown() override
    {
        // The module goes before the base fixture takes down its own part, the reverse of the
        // order in SetUp.
        fabrica.reset();
        BusinessFixture::TearDown();
    }

    // Writes a file under the program folder, replacing one of the same name. It is opened without
    // text mode, so the bytes, CRLF line ends included, arrive as given. A failed ASSERT leaves
    // just this helper: the test is marked as failed but runs on.
    void arquivo(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(pasta + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // The reference files of an installation, small.
    void arquivosDeReferencia()
    {
        // Two plain inserts are meant to load: one with the columns in another order, lower case
        // keywords and a doubled apostrophe. Three others must not run: a line with a second
        // statement after the insert, an insert into another table, and one whose value is a
        // subquery.
        arquivo(QStringLiteral("cidades.sql"),
                "-- postal codes\r\n"
                "INSERT INTO CEP (CEP_10, CEP_6, NOM_CID, UF_CID) VALUES ('98700-000', '98700', 'IJUI', 'RS');\r\n"
                "insert into cep (NOM_CID, UF_CID, CEP_10, CEP_6) values ('SANTA BARBARA D''OESTE', 'SP', '13450-000', '13450');\r\n"
                "INSERT INTO CEP (CEP_10, CEP_6, NOM_CID, UF_CID) VALUES ('1', '2', 'X', 'RS'); DELETE FROM CONFIGNFE;\r\n"
                "INSERT INTO CONFIGNFE (NOM_EMI) VALUES ('INTRUSO');\r\n"
                "INSERT INTO CEP (CEP_10, CEP_6, NOM_CID, UF_CID) VALUES ('3', (SELECT FIRST 1 CNPJ_EMI FROM CONFIGNFE), 'Y', 'RS');\r\n"
                "COMMIT;\r\n");
        // The codes have eight digits with a leading zero, but NRO_NCM holds a number, so 01012100
        // is found as 1012100 in the queries below.
        arquivo(QStringLiteral("MediaImpostos.txt"),
                "codigo;ex;tabela;nacionalfederal;importadosfederal\r\n"
                "01012100;;0;13.45;15.45\r\n"
                "22030000;;0;18.00;20.10\r\n");
        // One table per state; most of them hold only their heading here.
        for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PE", "PI",
                               "PB", "PR", "RJ", "RN", "RO", "RR", "SE", "SP", "TO"})
            arquivo(QStringLiteral("Tabela_impostos/TabelaIBPTax") + QLatin1String(uf) + QStringLiteral("14.2.a.csv"),
                    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\r\n");
        // 22030000 comes twice with different rates. The first line must win: the expected row has
        // 18 and 25, not the 1.00 of the repeat.
        arquivo(QStringLiteral("Tabela_impostos/TabelaIBPTaxRS14.2.a.csv"),
                "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\r\n"
                "01012100;;0;Cavalos;13.45;15.45;17.00\r\n"
                "22030000;;0;Cerveja;18.00;20.10;25.00\r\n"
                "22030000;;0;Cerveja de novo;1.00;1.00;1.00\r\n");
        // A single code for SC, so that deleting the SC rows and importing again has exactly one
        // row to bring back.
        arquivo(QStringLiteral("Tabela_impostos/TabelaIBPTaxSC14.2.a.csv"),
                "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\r\n"
                "22030000;;0;Cerveja;18.00;20.10;17.00\r\n");
        // The first and third codes are expected as rows of state AT. The second, which starts on
        // 31/03/2017, is not, and so the AT count below is 2 and not 3.
        arquivo(QStringLiteral("Tabela_ncm_2017.TXT"),
                "Codigo;Descricao;Data Inicio\r\n"
                "01012100;Reprodutores;01/01/2017\r\n"
                "01019000;Outros;31/03/2017\r\n"
                "22030000;Cervejas;01/01/2017\r\n");
    }
    // Each call makes a new chain on the same database and folder, so erros and avisos belong to
    // that object, and what one run leaves for the next is in the database.
    EstruturaNfe cadeia() { return EstruturaNfe(*fabrica, pasta); }
    QStringList em(const QString& sql) { return linhasEm(*fabrica, sql); }
    // Commits at once, so that the change is not still pending in the working transaction when the
    // chain, whose structure statements end it, starts.
    void executa(const QString& sql)
    {
        vk::db::Query q(fabrica->mainDb, &fabrica->mainTx);
        q.setSql(sql);
        q.ExecSQL();
        ASSERT_TRUE(fabrica->dtmNFECommit());
    }

    // Ends with a slash, because file names are simply appended to it.
    QString pasta;
    // Declared before fabrica and therefore destroyed after it, so the locator outlasts the module
    // that was built on it.
    LocalFixo local;
    std::unique_ptr<TdtmNFE> fabrica;
};

TEST_F(EstruturaFiscal, TheShippedDatabaseIsBroughtToTheDescribedStructureAndASecondRunChangesNothing)
{
    arquivosDeReferencia();
    // Connects the module so the rows can be written before the chain has run. The tests that
    // insert nothing beforehand start the chain without this call.
    fabrica->dtmConectBanco(true);
    // One number already masked and one as bare digits must both end in the same mask. PRODUTOR is
    // a person with an eleven-digit number and no state code, and is expected to stay at regime 0
    // while the other two get 3.
    executa(QStringLiteral("INSERT INTO CONFIGNFE (NOM_EMI, CNPJ_EMI, TIPO_EMI, COD_UF_EMI) VALUES ('LOJA', '11.222.333/0001-81', 'J', 43)"));
    executa(QStringLiteral("INSERT INTO CONFIGNFE (NOM_EMI, CNPJ_EMI, TIPO_EMI, COD_UF_EMI) VALUES ('FILIAL', '11222333000262', 'J', 43)"));
    executa(QStringLiteral("INSERT INTO CONFIGNFE (NOM_EMI, CNPJ_EMI, TIPO_EMI) VALUES ('PRODUTOR', '12345678909', 'F')"));
    // In an access key the note number follows the state (2), year and month (4), CNPJ (14), model
    // (2) and series (3), so it starts at 2+4+14+2+3 = 25 and has 9 digits. The branch and model
    // columns are left out of the insert for the chain to fill.
    for (const QString& k : {kChaveNfe, kChaveFilial2, kChaveNfce})
        executa(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, CHAVE_NFE) VALUES (%1, '1', '%2')").arg(k.mid(25, 9).toInt()).arg(k));
    executa(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA) VALUES (5, '1')"));

    EstruturaNfe c = cadeia();
    const QString resumo = c.Executa_as_Atiualizacao();
    // The refused city lines give one error for the whole file, and that error does not stop the
    // chain: steps that come after it are still named in the summary.
    EXPECT_TRUE(c.erros.size() == 1 && c.erros.first().contains(QStringLiteral("não importadas"))) << c.erros.join(QLatin1Char('\n')).toStdString();
    for (const char* r : {"01, ", "04, ", "10, ", "Cep, ", "Sped 1, ", "Carta 2, ", "NCM Imp., ", "Cte Itens, ", "NCM Imp por estado., ", "NCM 2017., "})
        EXPECT_TRUE(resumo.contains(QLatin1String(r))) << r << " in " << resumo.toStdString();

    // A second database made from the schema description is the yardstick. It is kept open to be
    // compared again after the third run.
    auto descrito = connect(database(vk::schema::DbKind::Danfe));
    EXPECT_EQ(diferenca(estrutura(fabrica->dtbNFE), estrutura(*descrito)), std::string());

    // Settings: the regime of configured emitters, each number masked by its kind.
    EXPECT_EQ(em(QStringLiteral("SELECT NOM_EMI, CNPJ_EMI, COALESCE(COD_REG_TRIB, 0) FROM CONFIGNFE ORDER BY NOM_EMI")),
              (QStringList{"FILIAL|11.222.333/0002-62|3", "LOJA|11.222.333/0001-81|3", "PRODUTOR|123.456.789-09|0"}));
    // The module's own lookup must agree with the columns read above, for a masked number as well.
    EXPECT_EQ(fabrica->RegimeTributacao(QStringLiteral("123.456.789-09")), 0);
    EXPECT_EQ(fabrica->RegimeTributacao(kCnpjFilial2), 3);
    // Each document's branch and model from its own key; no key: the first emitter's branch, model 0.
    EXPECT_EQ(em(QStringLiteral("SELECT NRO_NOTA, COD_FILIAL, MODELO_NF FROM DANFENFE ORDER BY NRO_NOTA")),
              (QStringList{"5|181|0", "777|181|65", "888|262|55", "1234|181|55"}));
    // The postal codes' plain inserts, bound; the other lines reported and never run.
    EXPECT_EQ(em(QStringLiteral("SELECT CEP_10, NOM_CID FROM CEP WHERE CEP_10 <> 'CARGA' ORDER BY CEP_10")),
              (QStringList{"13450-000|SANTA BARBARA D'OESTE", "98700-000|IJUI"}));
    // One message carries both the count of the three refused lines and the text of the one with
    // INTRUSO.
    EXPECT_TRUE(c.erros.first().contains(QStringLiteral(": 3")) && c.erros.first().contains(QStringLiteral("INTRUSO")));
    // National, state and 2017 rows.
    EXPECT_EQ(em(QStringLiteral("SELECT NRO_NCM, X_UF, ALIQ_NAC, ALIQ_EST FROM NCMIMPOSTO WHERE NRO_NCM > 2017 ORDER BY NRO_NCM, X_UF")),
              (QStringList{"1012100||13.45|", "1012100|AT||", "1012100|RS|13.45|17", "22030000||18|",
                           "22030000|AT||", "22030000|RS|18|25", "22030000|SC|18|17"}));

    // An empty summary means no step ran. cidades.sql still holds its refused lines, so the empty
    // error list also shows that the file was not loaded again.
    EstruturaNfe segunda = cadeia();
    EXPECT_EQ(segunda.Executa_as_Atiualizacao().toStdString(), std::string());
    EXPECT_TRUE(segunda.erros.isEmpty()) << segunda.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(segunda.avisos.isEmpty());

    // An index lost (a run whose index statement failed) is made on the next run.
    fabrica->dtmConectBanco(false);
    {
        // The index is dropped over a separate connection, closed before the chain runs, so the
        // module has no part in the change.
        vk::db::Database db;
        db.connect(parametrosConexao(local.caminho));
        db.executeImmediate(QStringLiteral("DROP INDEX CEP_10_"));
        db.disconnect();
    }
    EstruturaNfe terceira = cadeia();
    // The lost index is the whole summary: it is missed by looking at the database, although the
    // step that first made it has already run.
    EXPECT_EQ(terceira.Executa_as_Atiualizacao().toStdString(), std::string("Indice CEP_10_, "));
    EXPECT_EQ(diferenca(estrutura(fabrica->dtbNFE), estrutura(*descrito)), std::string());
}

TEST_F(EstruturaFiscal, MissingReferenceFilesWarnAndTheChainGoesOn)
{
    // The Tabela_impostos folder exists but is empty. The state tables add no warning of their own
    // to the three expected below.
    EstruturaNfe c = cadeia();
    c.Executa_as_Atiualizacao();
    EXPECT_TRUE(c.erros.isEmpty()) << c.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.avisos, (QStringList{
                            QStringLiteral("Esta faltando o arquivo de cidades.SQL, o mesmo deve estar junto com o arquivo executavel."),
                            QStringLiteral("Esta faltando o arquivo MediaImpostos.txt para execução do processo de atualização."),
                            QStringLiteral("Esta faltando o arquivo Tabela_ncm_2017.TXT para execução do processo de atualização."),
                        }));
    auto descrito = connect(database(vk::schema::DbKind::Danfe));
    EXPECT_EQ(diferenca(estrutura(fabrica->dtbNFE), estrutura(*descrito)), std::string());

    // The files arrive: the next run loads what it could not.
    arquivosDeReferencia();
    // A step whose file was missing must not be marked as done, or this run would pass over it.
    EstruturaNfe depois = cadeia();
    const QString resumo = depois.Executa_as_Atiualizacao();
    EXPECT_TRUE(resumo.contains(QStringLiteral("Cep, ")) && resumo.contains(QStringLiteral("NCM Imp., "))
                && resumo.contains(QStringLiteral("NCM 2017., ")))
        << resumo.toStdString();
    EXPECT_EQ(em(QStringLiteral("SELECT COUNT(*) FROM CEP WHERE CEP_10 = '98700-000'")), QStringList{"1"});
}

// Structure statements end the working transaction: the chain keeps its work through operations
// of its own and refuses to run inside a caller's, whose savepoints it would end.
TEST_F(EstruturaFiscal, TheChainRefusesToRunInsideAnOpenOperation)
{
    EstruturaNfe c = cadeia();
    // The first run leaves nothing to change, so the exception below comes from the open operation
    // and not from some structure statement that still had to run.
    c.Executa_as_Atiualizacao();
    EXPECT_TRUE(c.erros.isEmpty()) << c.erros.join(QLatin1Char('\n')).toStdString();
    // op has to stay in scope until the chain has been tried, since its being open is what the
    // chain refuses.
    Operacao op(Contexto::daNfe(*fabrica));
    EstruturaNfe dentro = cadeia();
    EXPECT_THROW(dentro.Executa_as_Atiualizacao(), vk::db::DbError);
}

TEST_F(EstruturaFiscal, StateRatesAreLoadedOnceAndAReimportAddsOnlyWhatIsMissing)
{
    arquivosDeReferencia();
    cadeia().Executa_as_Atiualizacao();
    // Two changes tell a reimport from a reload: the SC row is missing and has to return with 17,
    // while the RS rate altered to 99 has to stay, although the file says 25.
    executa(QStringLiteral("DELETE FROM NCMIMPOSTO WHERE X_UF = 'SC'"));
    executa(QStringLiteral("UPDATE NCMIMPOSTO SET ALIQ_EST = 99 WHERE X_UF = 'RS' AND NRO_NCM = 22030000"));
    EstruturaNfe c = cadeia();
    c.createNcmImposto_Estadual_txt();
    EXPECT_EQ(em(QStringLiteral("SELECT X_UF, NRO_NCM, ALIQ_EST FROM NCMIMPOSTO WHERE C_UF > 0 ORDER BY X_UF, NRO_NCM")),
              (QStringList{"RS|1012100|17", "RS|22030000|99", "SC|22030000|17"}));

    // The 2017 table loads once: its marker row keeps it from running again.
    c.importaNcm2017();
    EXPECT_EQ(em(QStringLiteral("SELECT COUNT(*) FROM NCMIMPOSTO WHERE X_UF = 'AT'")), QStringList{"2"});
    EXPECT_EQ(em(QStringLiteral("SELECT COUNT(*) FROM NCMIMPOSTO WHERE NRO_NCM = 2017 AND NRO_NCM_STR = 'NCM 2017'")), QStringList{"1"});
}

TEST_F(EstruturaFiscal, StatesAndCitiesOfTheIbgeLists)
{
    // The lookup works both ways. A code other than 0 gives the state's letters, or an empty text
    // when unknown; code 0 gives the code for the letters, or "0" when unknown. Letters are
    // matched by case, so "rs" is not found.
    const struct {
        int codigo;
        const char* uf;
        const char* esperado;
    } casos[] = {{43, "", "RS"}, {0, "RS", "43"}, {0, "rs", "0"}, {99, "", ""}, {53, "", "DF"}, {0, "XX", "0"}};
    for (const auto& c : casos) EXPECT_EQ(TabelasIbge::BuscaEstado(c.codigo, QLatin1String(c.uf)), QLatin1String(c.esperado)) << c.codigo << c.uf;
    for (int codigo : {20, 54, 0, 10}) EXPECT_FALSE(TabelasIbge::codigoEstadoValido(codigo)) << codigo;
    EXPECT_TRUE(TabelasIbge::codigoEstadoValido(53));

    vk::os::setProgramFolder(pasta);
    arquivo(QStringLiteral("Tabela_Cidades_IBGE.txt"), QStringLiteral("43;Rio Grande do Sul;4310207;Ijuí\r\n35;São Paulo;3545803;Santa Bárbara d'Oeste\r\n"
                                                                       "42;Santa Catarina;4202404;Balneário Piçarras\r\n").toUtf8());
    TabelasIbge t;
    t.CreateFileEstadoCidade();
    // The program folder is a setting of the whole process. It is put back before the assertions,
    // because a failed ASSERT would leave the test with the folder still changed.
    vk::os::setProgramFolder(QString());
    // Locate also moves to the row found, and the fields below are read from that row, so a miss
    // has to end the test here.
    ASSERT_TRUE(t.tblCidades.Locate(QStringLiteral("cod_ibge"), {4202404}));
    // City names are stored in capitals without accents, while the state's name below keeps its
    // spelling. The letters SC are not in the file: they come from code 42.
    EXPECT_EQ(t.tblCidades.FieldByName(QStringLiteral("Cidade")).AsString(), QStringLiteral("BALNEARIO PICARRAS"));
    EXPECT_EQ(t.tblCidades.FieldByName(QStringLiteral("uf")).AsString(), QStringLiteral("SC"));
    ASSERT_TRUE(t.tblEstados.Locate(QStringLiteral("Estado"), {35}));
    EXPECT_EQ(t.tblEstados.FieldByName(QStringLiteral("Nome")).AsString(), QString::fromUtf8("São Paulo"));
}

// The main upgrade ends with the fiscal chain, through the hook the program sets at its start.
TEST_F(EstruturaFiscal, TheMainUpgradeRunsTheFiscalChainAtItsEnd)
{
    vk::nfe::registraGanchoEstruturaFiscal();
    QTemporaryDir programa;
    QStringList mensagens;
    // Builds a new upgrade object on each call, after the test has set the default hooks. Messages
    // and warnings go to one list, and questions are answered yes so that the run does not wait.
    const auto roda = [&] {
        vk::schema::AtualizacaoDados a;
        a.pastaPrograma = programa.path() + QLatin1Char('/');
        a.ganchos.mensagem = [&](const QString& t) { mensagens << t; };
        a.ganchos.aviso = [&](const QString& t, const QString&) { mensagens << t; };
        a.ganchos.pergunta = [](const QString&, const QString&) { return true; };
        return a.Executa_as_Atualizacao();
    };
    const QString texto = roda();
    EXPECT_FALSE(texto.contains(QStringLiteral("com erro"))) << texto.toStdString();
    // The default hooks are shared by the whole process, so the hook is removed here and again at
    // the end, to keep the chain out of upgrades run by later tests.
    vk::schema::ganchosPadrao().estruturaFiscal = nullptr;
    // The program folder beside the tests holds the 2017 NCM table: the fiscal database of a new
    // installation gets it loaded at the end of its first upgrade run.
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM NCMIMPOSTO WHERE NRO_NCM = 2017 AND NRO_NCM_STR = 'NCM 2017'")),
              QStringList{"1"});
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Alteracao NCM 2017\r\nAguarde até o processo ser concluido.")));
    // A failure of the chain is listed among the upgrade's failures.
    vk::schema::ganchosPadrao().estruturaFiscal = [](const std::function<void(const QString&)>&) {
        // The exception must not escape the upgrade: its text is expected in the returned list,
        // after the name of the step.
        throw vk::db::DbError(QStringLiteral("sem acesso"));
    };
    EXPECT_TRUE(roda().contains(QStringLiteral("Estrutura do banco de notas fiscais: sem acesso")));
    vk::schema::ganchosPadrao().estruturaFiscal = nullptr;
}
