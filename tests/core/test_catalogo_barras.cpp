// The product catalogue look-up by barcode with a stand-in for the shop's catalogue program (a
// small script that answers the request file), and the shared cache.
#include "FuncoesFixture.h"

#include <core/negocio/CatalogoBarras.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>

namespace {

using vk::test::FuncoesFixture;

// Runs the barcode look-up against a shell script that plays the catalogue program. A test writes
// the script with its answer, queues the dialogs it expects, calls load_cts_Ean and then checks
// the row in tblEan and the files the script left behind. Settings choose between asking the
// program and answering off-line from the cache, so the first test can fill the cache and read it
// back. This sample answer mixes decimal point and comma, key cases and a section marker that is
// not in capitals, to pin down what the reader accepts.
const char* const kRespostaOk = R"(<RETORNO>
Retorno=000 - Consulta efetuada
<FIM>
<JSON-INICIO>
{"ean":"7891000100103",
"descricao":"Leite condensado"}
<FIM>
<PRODUTO>
EAN=7891000100103
produtoDescricao=Leite condensado 395 g
embalagemUnitariaPesoBruto=0.41
embalagemUnitariaPesoLiquido=0,395
embalagemUnitariaUnidadeSigla=UN
mercadologicaDepartamentoNome=Mercearia
<FIM>
<DadosTributarios>
tributarioNcm=ignorado em minúsculas
<FIM>
<DADOSTRIBUTARIOS>
TRIBUTARIONCM=04029900
tributarioCest=1701500
CodigoBeneficioFiscalIcms=RS123456XYZW
<FIM>
<REGRASTRIBUTARIAS5>
tribRegraCfop=5405
tribIcmsCst=60
tribIcmsAliq=17.5
tribIcmsStAliq=18
tribIcmsStMva=35.5
tribIcmsReducao=0
tribRegraPisCst=1
<FIM>
)";

class CatalogoTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function, so the check after it is
        // needed before its objects are used.
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        pasta = vk::os::localPath(QStringLiteral("C:\\CTS\\"));
        QDir().mkpath(pasta);
        ajuste("chk_cts", "SIM");
        ajuste("edtCtsToken", "tok-123");
        ajuste("edtCtsCnpj", "12.345.678/0001-90");
        ajuste("edtCtsUrl", "https://catalogo.exemplo/api");
        ajuste("edtCtsAmbiente", "P");
        ajuste("edtCTSPathExe1", "C:\\CTS\\");
        ajuste("edtCTSPathExe2", "buscacts.sh");
        gerencia->Usuario = QStringLiteral("MARIA");
        funcoes->intervaloRespostaCts = 20;
    }
    // The catalogue program: records its arguments and the request, then answers.
    void programa(const QString& resposta)
    {
        QFile f(QDir(pasta).filePath("buscacts.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script changes to its own folder because its paths are relative. Each argument is
        // written with a bar after it, so an extra argument would show, and the request is copied
        // to a name the test can read afterwards. The script creates neither subfolder, so both
        // must exist before it runs.
        QString s = QStringLiteral("#!/bin/sh\n"
                                   "cd \"$(dirname \"$0\")\"\n"
                                   "printf '%s|' \"$@\" > argumentos.txt\n"
                                   "cp \"./-fil/load$1.txt\" pedido.txt\n");
        // Only a null string means no answer; an empty one would still write an empty file. The
        // quoted end word keeps the shell from expanding the text, which must end in a line break
        // for that word to stand alone on its line. Writing a .tmp and renaming it keeps a
        // half-written answer from being read.
        if (!resposta.isNull())
            s += QStringLiteral("cat > \"./-resp/resp$1.tmp\" <<'FIM_RESPOSTA'\n") + resposta +
                 QStringLiteral("FIM_RESPOSTA\nmv \"./-resp/resp$1.tmp\" \"./-resp/resp$1.txt\"\n");
        f.write(s.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString le(const QString& nome)
    {
        // Opened without text mode, so the \r\n of the request reaches the comparison. A missing
        // file gives a null string.
        QFile f(QDir(pasta).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QVariant ean(const char* campo) { return funcoes->tblEan.FieldByName(QLatin1String(campo)).value(); }
    QString pasta;
};

TEST_F(CatalogoTest, TheProgramsAnswerFillsTheRowAndTheCache)
{
    programa(QString::fromUtf8(kRespostaOk));
    ASSERT_TRUE(funcoes->load_cts_Ean("7891000100103", *uteis));
    EXPECT_EQ(le("argumentos.txt"), QStringLiteral("7891000100103|"));
    // The CNPJ is sent as digits only, although the setting has punctuation.
    EXPECT_EQ(le("pedido.txt"), QStringLiteral("URL=https://catalogo.exemplo/api\r\nAMBIENTE=P\r\nCNPJ=12345678000190\r\n"
                                               "TOKEN=tok-123\r\nUSER=MARIA\r\nEAN=7891000100103\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("-resp/resp7891000100103.txt"))); // read and removed

    ASSERT_EQ(funcoes->tblEan.RecordCount(), 1);
    EXPECT_EQ(ean("cod_barras").toString(), QStringLiteral("7891000100103"));
    EXPECT_EQ(ean("nome").toString(), QStringLiteral("Leite condensado 395 g"));
    EXPECT_DOUBLE_EQ(ean("peso_b").toDouble(), 0.41);
    EXPECT_DOUBLE_EQ(ean("peso_L").toDouble(), 0.395);
    EXPECT_EQ(ean("unidade").toString(), QStringLiteral("UN"));
    EXPECT_EQ(ean("grupo").toString(), QStringLiteral("Mercearia"));
    EXPECT_EQ(ean("cod_ncm").toInt(), 4029900); // the lower-case section is not read
    EXPECT_EQ(ean("cod_cest").toInt(), 1701500);
    // The row holds shaped values: the benefit code is cut to eight characters, 5405 becomes
    // 5.405, 60 becomes 060 and 1 becomes 01.
    EXPECT_EQ(ean("cBenef").toString(), QStringLiteral("RS123456"));
    EXPECT_EQ(ean("cfop").toString(), QStringLiteral("5.405"));
    EXPECT_EQ(ean("cst").toString(), QStringLiteral("060"));
    EXPECT_EQ(ean("cstPc").toString(), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(ean("aIcms").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(ean("aMva").toDouble(), 35.5);

    // Kept in the cache (created at its default address), and answered from it off-line.
    EXPECT_EQ(config->Busca_Valor_Referencia(vk::catalogo::kChaveBancoCache), QLatin1String(vk::catalogo::kBancoCachePadrao));
    // With the program deleted and the row emptied, the name can only come from the cache.
    QFile::remove(QDir(pasta).filePath("buscacts.sh"));
    ajuste("edtCtsAmbiente", "O");
    funcoes->tblEan.EmptyDataSet();
    ASSERT_TRUE(funcoes->load_cts_Ean("7891000100103", *uteis));
    EXPECT_EQ(ean("nome").toString(), QStringLiteral("Leite condensado 395 g"));
    QStringList json;
    // ALL returns the whole section as one string, its two lines joined without a break.
    funcoes->Le_Secao_Memo("Json-inicio", {"ALL"}, 0, json);
    EXPECT_EQ(json[0], QStringLiteral("{\"ean\":\"7891000100103\",\"descricao\":\"Leite condensado\"}"));

    dialogs.expect(QString::fromUtf8("Código de barras: 789 não foi localizado")).click("Fechar");
    EXPECT_FALSE(funcoes->load_cts_Ean("789", *uteis));
}

TEST_F(CatalogoTest, AnUnsuccessfulAnswerShowsItsMessageAndIsNotCached)
{
    programa(QStringLiteral("<RETORNO>\nRetorno=401 - Token invalido\n<FIM>\n"));
    dialogs.expect("401 - Token invalido").click("Fechar");
    EXPECT_FALSE(funcoes->load_cts_Ean("7891000100103", *uteis));
    // Not even the cache file is made, so a refused answer cannot be served later.
    EXPECT_FALSE(QFile::exists(vk::os::localPath(vk::catalogo::kBancoCachePadrao)));
}

TEST_F(CatalogoTest, AnAnswerThatNeverComesEndsWithAMessage)
{
    programa(QString()); // runs, answers nothing
    funcoes->tentativasRespostaCts = 5;
    dialogs.expect("Arquivo de retorno da consulta: 7891000100103").expect(QString::fromUtf8("não foi localizado")).click("Fechar");
    EXPECT_FALSE(funcoes->load_cts_Ean("7891000100103", *uteis));
}

TEST_F(CatalogoTest, NothingHappensWhenOffOrForABarcodeThatIsNoCode)
{
    programa(QString::fromUtf8(kRespostaOk));
    // The barcode becomes part of file names and an argument of the program, so other text is
    // refused before the program runs; the absent argumentos.txt proves it.
    EXPECT_FALSE(funcoes->load_cts_Ean("../../x", *uteis));
    EXPECT_FALSE(funcoes->load_cts_Ean("1;touch pwned", *uteis));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("argumentos.txt")));
    ajuste("chk_cts", "NAO");
    EXPECT_FALSE(funcoes->load_cts_Ean("7891000100103", *uteis));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("argumentos.txt")));
}

TEST_F(CatalogoTest, AnUnreachableCacheLeavesTheOfflineLookUpUnanswered)
{
    ajuste("edtCtsAmbiente", "O");
    // SetUp makes no such folder, so the cache cannot be opened; the look-up returns false with no
    // dialog queued.
    ajuste(vk::catalogo::kChaveBancoCache, "C:\\Nada\\NaoExiste.vkq");
    EXPECT_FALSE(funcoes->load_cts_Ean("7891000100103", *uteis));
}

TEST_F(CatalogoTest, SectionReader)
{
    funcoes->memotmp = QStringList{"<A>", "x=1", "<B>", "Chave=2", "Outra=tem=igual", "solta", "<FIM>", "Chave=3"};
    QStringList v;
    // The number is the index of the last name wanted. Names match in either case, a value starts
    // after the first equals sign, a missing key gives an empty string, and Chave=3 is past the
    // end marker.
    funcoes->Le_Secao_Memo("b", {"chave", "OUTRA", "falta"}, 2, v);
    EXPECT_EQ(v, (QStringList{"2", "tem=igual", ""}));
    funcoes->Le_Secao_Memo("B", {"all"}, 0, v);
    EXPECT_EQ(v, QStringList{"Chave=2Outra=tem=igualsolta"});
    // A section that does not exist still yields one entry per name, and the list is replaced, not
    // added to.
    funcoes->Le_Secao_Memo("C", {"x"}, 0, v);
    EXPECT_EQ(v, QStringList{""});
}

} // namespace
