// The SIG@ CSV files. No copy of the state system's upload layout can be fetched here: the field
// tables below are typed from the layout's text as the shop's documentation gives it (first line
// 4 fields; prescription line 15; item line 14; book product line 8; book movement line 17),
// independently of the writer, and each written line is checked against them.
#include "agro/MrgInventarioAgrcotoxicos.h"
#include "agro/frmReceituarioUpload_v2.h"
#include "agro/rules/ExportacaoSiga.h"

#include "tests/agro/AgroFixture.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/ConfigGeral.h>
#include <data/dtmReceber.h>

#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <csignal>
#include <cstdio>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vk::test;

namespace {

constexpr int kCamposPrimeiraLinha = 4, kCamposReceita = 15, kCamposItem = 14, kCamposProdutoLivro = 8, kCamposMovimentoLivro = 17;
int campos(const QString& linha) { return int(linha.count(QLatin1Char(';'))) + 1; }

TEST(SigaCsvRegras, NamesTextsAndSeries)
{
    EXPECT_EQ(vk::agro::nomeArquivoSiga(QStringLiteral("mre_"), QStringLiteral("123.456.789-09"), QDate(2024, 3, 31),
                                        QDateTime(QDate(2024, 4, 1), QTime(10, 20, 30))),
              QStringLiteral("mre_12345678909_02042024102030.csv"));
    EXPECT_EQ(vk::agro::nomeArquivoSiga(QStringLiteral("mlv_"), QStringLiteral("12.345.678/0001-90"), QDate(2024, 12, 30),
                                        QDateTime(QDate(2025, 1, 2), QTime(8, 5, 9))),
              QStringLiteral("mlv_12345678000190_01012025080509.csv"));
    EXPECT_EQ(vk::agro::textoSiga(QStringLiteral("a;b\r\nc\nd"), 400), QStringLiteral("a b  c d"));
    EXPECT_EQ(vk::agro::textoSiga(QString(450, QLatin1Char('x')), 400).size(), 400);
    const struct {
        const char *serie, *esperado;
    } series[] = {{"12", "BR20240300012"}, {"BR2024XYZ", "BR2024XYZ"}, {" 7 ", "BR20240300007"}, {"abc", nullptr}, {"br12", nullptr},
                  {"1.5", nullptr},    {"-3", nullptr},             {"", nullptr}};
    for (const auto& c : series) {
        const auto r = vk::agro::serieArtSiga(QLatin1String(c.serie), QDate(2024, 3, 15));
        if (c.esperado) EXPECT_EQ(r.value_or(QStringLiteral("?")), QLatin1String(c.esperado)) << c.serie;
        else EXPECT_FALSE(r.has_value()) << c.serie;
    }
}

class SigaCsv : public AgroFixture {
protected:
    void SetUp() override
    {
        AgroFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, ENDERECO, BAIRRO, CIDADE, UF, CEP) "
                           "VALUES (7, 'SITIO BOA VISTA', 'A', 'A', '123.456.789-09', 'LINHA TRES', 'INTERIOR', 'IJUI', 'RS', '98700-000')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO TECNICOAGRICOLA (COD_TEC, NOM_TEC, TIP_PROF, CPF_TEC) VALUES (3, 'JOAO', 'E', '987.654.321-00')"));
        for (int i = 1; i <= 3; ++i) agrotoxico(i, QStringLiteral("PRODUTO %1").arg(i), 0);
        const QByteArray orientacao = "usar;EPI\r\nnao reutilizar\n" + QByteArray(450, 'x');
        sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, EPOC_APLI, CARENCIA, OBS1, OBS2, QTD_P_HEC, ORIENTACAO) "
                           "VALUES (1, 'pre-plantio', '30 dias', 'obs um', 'obs;dois', 2.5, :o)"),
            {{QStringLiteral("o"), orientacao}});
        sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, EPOC_APLI, QTD_P_HEC) VALUES (2, 'pos', 1)"));
        sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, QTD_P_HEC) VALUES (3, 1)"));
        sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, DATA_OPE, SERIE_ART, COD_CLI, NRO_NOTA, NRO_ART, COD_TEC, NOM_CLI, COD_LOGR) "
                           "VALUES (40, '2024-03-15', '12', 7, 881, 57, 3, 'SITIO BOA VISTA', 2)"));
        sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, DATA_OPE, SERIE_ART, COD_CLI, NRO_NOTA, NRO_ART, COD_TEC, NOM_CLI, COD_LOGR) "
                           "VALUES (41, '2024-03-12', '12', 7, 0, 0, 3, 'SITIO BOA VISTA', 2)"));
        item(40, 1, 195, "12.5", "5", "obs linha");
        item(40, 2, 999, "3", "1", "");  // area unit not in the list
        item(40, 3, 195, "2", "1", "");  // no application time
        item(41, 1, 195, "1", "1", "");
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void item(int rec, int mer, int uniA, const char* qtd, const char* area, const char* obs)
    {
        sql(QStringLiteral("INSERT INTO ITENSRECEITA (NRO_REC, COD_MER, NOM_MER, QTD_REC, AREA_TRATAR, COD_UNI_A, COD_UNI_V, COD_CULT, COD_DIAG, "
                           "COD_PRO_MAPA, MODALIDADE, OBS_1) VALUES (:r, :m, :n, :q, :a, :u, 101, 10, 5, :mapa, 'COMERCIO', :o)"),
            {{QStringLiteral("r"), rec}, {QStringLiteral("m"), mer}, {QStringLiteral("n"), QStringLiteral("PRODUTO %1").arg(mer)},
             {QStringLiteral("q"), vk::Decimal::parse(QLatin1String(qtd))}, {QStringLiteral("a"), vk::Decimal::parse(QLatin1String(area))},
             {QStringLiteral("u"), uniA}, {QStringLiteral("mapa"), QStringLiteral("0850%1").arg(mer)}, {QStringLiteral("o"), QLatin1String(obs)}});
    }
    vk::agro::ArquivoReceitas monta()
    {
        const auto lista = vk::agro::receitasDoPeriodo(*aplicativo, 3, QDate(2024, 3, 11), QDate(2024, 3, 17));
        return vk::agro::montaArquivoReceitas(*aplicativo, receber.get(), [](const QString&, const QString&, const QString&) { return QStringLiteral("4310207"); },
                                              QStringLiteral("12.345.678/0001-90"), QStringLiteral("987.654.321-00"), QDate(2024, 3, 11),
                                              QDate(2024, 3, 17), lista, {195});
    }
};

TEST_F(SigaCsv, ThePrescriptionFileLineByLineWithItsCritiques)
{
    const auto lista = vk::agro::receitasDoPeriodo(*aplicativo, 3, QDate(2024, 3, 11), QDate(2024, 3, 17));
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].nroRec, 40); // the latest first
    const auto a = monta();
    EXPECT_TRUE(a.recusa.isEmpty());
    ASSERT_EQ(a.linhas.size(), 3);
    EXPECT_EQ(campos(a.linhas[0]), kCamposPrimeiraLinha);
    EXPECT_EQ(a.linhas[0], QStringLiteral("12345678000190;11/03/2024;17/03/2024;1"));
    EXPECT_EQ(campos(a.linhas[1]), kCamposReceita);
    EXPECT_EQ(a.linhas[1], QStringLiteral("98765432100;BR202403RA000057;BR20240300012;PF;12345678909;SITIO BOA VISTA;4310207;2;LINHA TRES;0;;"
                                          "INTERIOR;98700000;15/03/2024;3"));
    EXPECT_EQ(campos(a.linhas[2]), kCamposItem);
    const QStringList f = a.linhas[2].split(QLatin1Char(';'));
    EXPECT_EQ(f.mid(0, 12), (QStringList{"10", "08501", "5", "2.5", "195", "pre-plantio", "5", "195", "12.5", "101", "30 dias", "COMERCIO"}));
    EXPECT_EQ(f[12].size(), 400);
    EXPECT_TRUE(f[12].startsWith(QStringLiteral("usar EPI  nao reutilizar x")));
    EXPECT_EQ(f[13], QStringLiteral("obs um obs dois   obs linha  "));
    EXPECT_EQ(a.criticas, (QStringList{QStringLiteral("Produto: 08502 - PRODUTO 2: unidade de área não localizada"),
                                       QStringLiteral("Produto: 08503 - PRODUTO 3: época de aplicação não informada")}));
}

// SIG@ splits its lines on ";" with no quoting: a separator typed in a customer's name, address
// or district becomes a blank, and the line keeps its fifteen fields.
TEST_F(SigaCsv, ASeparatorInTheCustomersTextsLeavesTheLineItsFields)
{
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = 'SITIO; BOA VISTA', ENDERECO = 'LINHA TRES;KM 4', BAIRRO = ';INTERIOR;'"));
    const auto a = monta();
    ASSERT_EQ(a.linhas.size(), 3);
    EXPECT_EQ(campos(a.linhas[1]), kCamposReceita) << a.linhas[1].toStdString();
    EXPECT_TRUE(a.linhas[1].contains(QStringLiteral(";SITIO  BOA VISTA;4310207;2;LINHA TRES KM 4;0;; INTERIOR ;"))) << a.linhas[1].toStdString();
}

TEST_F(SigaCsv, ASeriesNeitherBrNorANumberStopsTheExportNamingThePrescription)
{
    sql(QStringLiteral("UPDATE RECEITA SET SERIE_ART = 'X-12' WHERE NRO_REC = 40"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto a = monta();
    EXPECT_TRUE(a.linhas.isEmpty());
    EXPECT_TRUE(a.recusa.contains(QStringLiteral("Receita 40"))) << a.recusa.toStdString();
    sql(QStringLiteral("UPDATE RECEITA SET SERIE_ART = 'BR-2024-77' WHERE NRO_REC = 40"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(monta().linhas.value(1).split(QLatin1Char(';')).value(2), QStringLiteral("BR-2024-77"));
}

TEST_F(SigaCsv, MarkingSetsEveryListedPrescriptionAndThePeriodInOneOperation)
{
    ASSERT_TRUE(vk::agro::marcaReceitasEnviadas(contexto(), {40, 41}, QDate(2024, 3, 11), QDate(2024, 3, 17)).gravou());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_REC, REC_ENVIADA FROM RECEITA ORDER BY NRO_REC")),
              (QStringList{QStringLiteral("40|T"), QStringLiteral("41|T")}));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("rec_data_env1")), QStringLiteral("11/03/2024"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("rec_data_env2")), QStringLiteral("17/03/2024"));
}

TEST(SigaCsvLivro, MovementsAndProductsMergeAndCountsFollow)
{
    const QString p1 = QStringLiteral("12345678000190;RS-00123/2020;08506;20;l;199;01/03/2024;31/03/2024;3;HERBICIDA A");
    const QString p2 = QStringLiteral("12345678000190;RS-00123/2020;08506;20;l;199;01/03/2024;31/03/2024;1;HERBICIDA A GRANEL");
    const QString p3 = QStringLiteral("12345678000190;RS-00123/2020;777;5;l;199;01/03/2024;31/03/2024;1;INSETICIDA C");
    const QString m = QStringLiteral("881;1;15/03/2024;PF;12345678909;SITIO BOA VISTA;2;LINHA TRES;0;;INTERIOR;98700000;4310207;43;S;BR202403RA000057;");
    const QString e = QStringLiteral("12;1;05/03/2024;PJ;11222333000181;AGRO DISTRIBUIDORA;05;AV BRASIL 100;0;;CENTRO;98700000;4310207;43;E;;");
    const QStringList temp = {QStringLiteral("01/04/2024;01/03/2024;31/03/2024"), p1, m + QStringLiteral("2"), e + QStringLiteral("5"),
                              m + QStringLiteral("1.5"), p2, e + QStringLiteral("1"), p3, e + QStringLiteral("3")};
    const auto livro = vk::agro::leLivroTemporario(temp);
    ASSERT_TRUE(livro.valido);
    EXPECT_EQ(livro.fim, QDate(2024, 3, 31));
    ASSERT_EQ(livro.produtos.size(), 3);
    EXPECT_EQ(livro.produtos[0].movimentos, 2); // 3 lines, two differing only in quantity
    const QStringList saida = vk::agro::linhasArquivoLivro(livro);
    const QStringList esperado = {QStringLiteral("12345678000190;RS001232020;08506;20;199;01/03/2024;31/03/2024;3"), e + QStringLiteral("5"),
                                  e + QStringLiteral("1"), m + QStringLiteral("3.5"),
                                  QStringLiteral("12345678000190;RS001232020;777;5;199;01/03/2024;31/03/2024;1"), e + QStringLiteral("3")};
    // The registration keeps only its digits: "RS-00123/2020" -> "001232020".
    QStringList esperadoDigitos = esperado;
    esperadoDigitos[0].replace(QStringLiteral("RS001232020"), QStringLiteral("001232020"));
    esperadoDigitos[4].replace(QStringLiteral("RS001232020"), QStringLiteral("001232020"));
    EXPECT_EQ(saida, esperadoDigitos);
    for (const QString& l : saida) EXPECT_TRUE(campos(l) == kCamposProdutoLivro || campos(l) == kCamposMovimentoLivro) << l.toStdString();

    // The first line alone: no product line, an empty file body.
    EXPECT_TRUE(vk::agro::linhasArquivoLivro(vk::agro::leLivroTemporario({QStringLiteral("01/04/2024;01/03/2024;31/03/2024")})).isEmpty());
}

TEST_F(SigaCsv, TheUploadWindowWritesThePrescriptionFileAndMarksOnlyWithoutCritiques)
{
    ScriptedDialogs dialogs;
    listas();
    TfrmReceituarioUpload_v2 f(contexto());
    f.show();
    f.dtInicio->setDate(QDate(2024, 3, 11));
    f.dtFim->setDate(QDate(2024, 3, 17));
    f.btnSelectClick();
    ASSERT_EQ(f.gridReceitas->rowCount(), 2);
    EXPECT_EQ(f.gridItens->rowCount(), 3);

    // A new installation has no folder: nothing is written.
    dialogs.expect(QString::fromUtf8("Endereco de gravação dos arquivos de upload não foi configurado")).accept();
    f.btnExportClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(f.arquivoGravado().isEmpty());

    const QString pasta = QStringLiteral("C:\\SIGA_TESTE");
    QDir(vk::os::localPath(pasta)).removeRecursively();
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec"), pasta);
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Critiques: the file is kept, nothing is marked, the memo shows the refusals.
    dialogs.expect(QString::fromUtf8("Confirma exportação do arquivo de receitas para SIG@ ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Arquivo com criticas")).accept();
    f.btnExportClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(f.memoErro->isVisible());
    EXPECT_TRUE(f.memoErro->toPlainText().contains(QString::fromUtf8("unidade de área não localizada")));
    EXPECT_TRUE(QFileInfo(f.arquivoGravado()).fileName().startsWith(QStringLiteral("mre_98765432100_19032024")));
    EXPECT_TRUE(QFile::exists(f.arquivoGravado()));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM RECEITA WHERE REC_ENVIADA = 'T'")), QStringList{QStringLiteral("0")});

    // Without critiques and confirmed: every listed prescription marked, the period kept.
    sql(QStringLiteral("DELETE FROM ITENSRECEITA WHERE COD_MER IN (2, 3)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    f.btnSelectClick();
    dialogs.expect(QString::fromUtf8("Confirma exportação do arquivo de receitas para SIG@ ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Arquivo gravado em: ")).accept();
    dialogs.expect(QStringLiteral("Confirma envio de receitas ?")).click(QStringLiteral("Sim"));
    f.btnExportClick();
    EXPECT_EQ(dialogs.pending(), 0);
    QFile arq(f.arquivoGravado());
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    const QList<QByteArray> l = arq.readAll().split('\n');
    ASSERT_EQ(l.size(), 4); // three lines, each ended by CR LF
    EXPECT_EQ(l[0], "12345678000190;11/03/2024;17/03/2024;1\r");
    EXPECT_TRUE(l[1].endsWith(";15/03/2024;1\r"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM RECEITA WHERE REC_ENVIADA = 'T'")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("rec_data_env2")), QStringLiteral("17/03/2024"));
    EXPECT_EQ(f.gridReceitas->item(0, 6)->text(), QStringLiteral("Enviada"));
}

TEST_F(SigaCsv, TheBookTabWritesTheBookFileNamedByTheTemporaryFile)
{
    ScriptedDialogs dialogs;
    const QString temp = TMrgInventarioAgrcotoxicos::arquivoTemporario();
    QDir().mkpath(QFileInfo(temp).absolutePath());
    QFile::remove(temp);
    const QString pasta = QStringLiteral("C:\\SIGA_LIVRO");
    QDir(vk::os::localPath(pasta)).removeRecursively();
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec"), pasta);
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioUpload_v2 f(contexto());
    f.show();
    dialogs.expect(QString::fromUtf8("O arquivo do relatorio do Livro não foi gerado.")).accept();
    f.btnExportLivroClick();
    EXPECT_EQ(dialogs.pending(), 0);

    const QByteArray conteudo = "01/04/2024;01/03/2024;31/03/2024\r\n"
                                "12345678000190;RS-1;08506;20;l;199;01/03/2024;31/03/2024;2;HERBICIDA A\r\n"
                                "12;1;05/03/2024;PJ;11222333000181;AGRO;05;AV BRASIL;0;;CENTRO;98700000;4310207;43;E;;5\r\n"
                                "12;1;05/03/2024;PJ;11222333000181;AGRO;05;AV BRASIL;0;;CENTRO;98700000;4310207;43;E;;2.5\r\n";
    QFile t(temp);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(conteudo);
    t.close();
    f.page->setCurrentIndex(1);
    EXPECT_EQ(f.gridLivro->rowCount(), 3);
    dialogs.expect(QString::fromUtf8("Confirma exportação do livro de estoque para SIG@ ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Arquivo gravado em: ")).accept();
    f.btnExportLivroClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QFileInfo(f.arquivoGravado()).fileName().startsWith(QStringLiteral("mlv_12345678000190_02042024")));
    QFile arq(f.arquivoGravado());
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    EXPECT_EQ(arq.readAll(), QByteArray("12345678000190;1;08506;20;199;01/03/2024;31/03/2024;1\r\n"
                                        "12;1;05/03/2024;PJ;11222333000181;AGRO;05;AV BRASIL;0;;CENTRO;98700000;4310207;43;E;;7.5\r\n"));
    QFile::remove(temp);
}

// The marking killed (SIGKILL) after the second prescription's update or right after its commit:
// the next start finds every listed prescription marked with the period stored, or none.
class MarcacaoInterrompida : public SigaCsv, public ::testing::WithParamInterface<const char*> {};

TEST_P(MarcacaoInterrompida, AllMarkedOrNone)
{
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("MarcacaoFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreModulos();
    const int marcadas = valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA WHERE REC_ENVIADA = 'T'")).toInt();
    const QString periodo = configGeral->Busca_Valor_Referencia(QStringLiteral("rec_data_env2"));
    if (QLatin1String(GetParam()) == QLatin1String("depois")) {
        EXPECT_EQ(marcadas, 2);
        EXPECT_EQ(periodo, QStringLiteral("17/03/2024"));
    } else {
        EXPECT_EQ(marcadas, 0);
        EXPECT_TRUE(periodo.isEmpty());
    }
}

const char* const kPontosMarcacao[] = {"segunda", "depois"};
INSTANTIATE_TEST_SUITE_P(Marcas, MarcacaoInterrompida, ::testing::ValuesIn(kPontosMarcacao));

class MarcacaoFilho : public vk::test::SoComoFilho<AgroFixture> {};

TEST_F(MarcacaoFilho, MarksAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const auto morre = [ponto] {
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    int updates = 0;
    vk::db::setStatementHook([&](const QString&, const QString& s, const QVariantMap&) {
        if (s.startsWith(QLatin1String("UPDATE RECEITA SET REC_ENVIADA")) && ++updates == 2 && ponto == QLatin1String("segunda")) morre();
    });
    const vk::Gravacao g = vk::agro::marcaReceitasEnviadas(contexto(), {40, 41}, QDate(2024, 3, 11), QDate(2024, 3, 17));
    vk::db::setStatementHook({});
    if (g.gravou() && ponto == QLatin1String("depois")) morre();
    ADD_FAILURE() << "the marking ended without stopping at " << ponto.toStdString();
}

} // namespace
