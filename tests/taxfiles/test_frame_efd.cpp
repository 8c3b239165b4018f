// The EFD frame: the field cutter, the line log and block 9 of both files, the bytes of a line,
// the progress steps and the stop, the staging emptied at the start of a run, and the file
// written whole.
#include "FrameFixture.h"

#include <tests/support/EstruturaSped.h>

#include <QDir>

using namespace vk::test;
using vk::sped::EscritorEfd;

namespace {

class Frame : public FrameFixture {
protected:
    QString pasta() const { return folder() + QStringLiteral("/saida"); }
    QString arquivo() const { return pasta() + QStringLiteral("/Efd_PC_Pva_11222333000181_01012025_31012025.txt"); }
    void SetUp() override
    {
        FrameFixture::SetUp();
        QDir().mkpath(pasta());
    }
    // Block 0 of EFD-Contribuições as a driver writes it, with one participant name given.
    void bloco0Contribuicoes(const QString& nomeParticipante = QStringLiteral("FORNECEDOR UM SA"))
    {
        escritor->contador(QStringLiteral("0")) = 0;
        linha(QStringLiteral("0000"), {"006", "0", "", "", "01012025", "31012025", EscritorEfd::cp(QStringLiteral(" LOJA EXEMPLO LTDA "), 100),
                                       "11222333000181", "SP", "3523909", "", "00", "2"}, QStringLiteral("0"));
        linha(QStringLiteral("0001"), {"0"}, QStringLiteral("0"));
        linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1SP123456", "", "13300000", "RUA DAS FLORES", "100", "",
                                       "CENTRO", "1140042000", "", "maria@exemplo.com.br", "3523909"}, QStringLiteral("0"));
        linha(QStringLiteral("0110"), {"2", "1", "1", ""}, QStringLiteral("0"));
        linha(QStringLiteral("0140"), {"1", "LOJA EXEMPLO LTDA", "11222333000181", "SP", "123456789012", "3523909", "", ""}, QStringLiteral("0"));
        linha(QStringLiteral("0150"), {"F1", EscritorEfd::cp(nomeParticipante, 100), "1058", "44555666000199", "", "987654321", "3550308", "",
                                       "AV PAULISTA", "1000", "", "BELA VISTA"}, QStringLiteral("0"));
        escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0990")) + QLatin1Char('|')
                               + QString::number(++escritor->contador(QStringLiteral("0"))) + QLatin1Char('|'));
    }
};

TEST(FrameCampos, CpCutsThenTrimsThenTurnsBarsIntoSlashes)
{
    const struct {
        const char* texto;
        int tamanho;
        const char* esperado;
    } casos[] = {
        {" abc", 3, "ab"}, {"A|B", 10, "A/B"}, {"abcdef", 3, "abc"}, {"  abc  ", 10, "abc"},
        {"", 5, ""},       {"ab |", 4, "ab /"}, {"|", 1, "/"},     {"Rua A, 10", 60, "Rua A, 10"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EscritorEfd::cp(QString::fromUtf8(c.texto), c.tamanho), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST(FrameCampos, CharactersOutsideLatin1BecomePlainOnes)
{
    const struct {
        const char* texto;
        QByteArray bytes;
    } casos[] = {
        {"AÇÚCAR ÀÉÎÕÜ ç", QByteArray("A\xc7\xda" "CAR \xc0\xc9\xce\xd5\xdc \xe7")},
        {"“Zé” ‘x’ – — …", QByteArray("\"Z\xe9\" 'x' - - ...")},
        {"Škoda Œuvre €5 ™", QByteArray("Skoda OEuvre EUR5 TM")},
        {"ő ł 😀 中", QByteArray("o ? ? ?")},
        {"linha\r\nquebrada\tx", QByteArray("linha  quebrada x")},
    };
    for (const auto& c : casos) EXPECT_EQ(vk::sped::textoLatin1(QString::fromUtf8(c.texto)), c.bytes) << c.texto;
}

TEST_F(Frame, Block9CountsEveryLoggedRegisterAndClosesTheFile)
{
    escritor->Open_File();
    escritor->CriaArquivo(arquivo());
    for (const char* r : {"0000", "0001", "0990"}) linha(QLatin1String(r), {"x"}, QStringLiteral("0"));
    EXPECT_EQ(escritor->contador(QStringLiteral("0")), 3);
    escritor->Line9999();
    escritor->FechaArquivo();
    EXPECT_EQ(linhasDe(le(arquivo())).mid(3), (QStringList{"|9001|0|", "|9900|0000|1|", "|9900|0001|1|", "|9900|0990|1|", "|9900|9001|1|",
                                                           "|9900|9900|7|", "|9900|9990|1|", "|9900|9999|1|", "|9990|10|", "|9999|13|"}));
    EXPECT_EQ(escritor->contador(QStringLiteral("9")), 10);
}

TEST_F(Frame, AnEfdContribuicoesFileOfEmptyBlocksPassesTheChecker)
{
    escritor->Open_File();
    escritor->CriaArquivo(arquivo());
    bloco0Contribuicoes(QStringLiteral("JOSÉ “ZÉ” – ŠKODA 😀 | FILHOS"));
    for (const char* b : {"A", "C", "D", "F", "I", "M", "P", "1"}) blocoVazio(QLatin1String(b));
    escritor->Line9999();
    escritor->FechaArquivo();
    const QByteArray dados = le(arquivo());
    EXPECT_EQ(vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::Contribuicoes).join(QLatin1Char('\n')).toStdString(), "");
    const QStringList l = linhasDe(dados);
    // An empty block is exactly its two lines; the 9900 lines come sorted, digits before letters.
    EXPECT_EQ(l.mid(7, 2), (QStringList{"|A001|1|", "|A990|2|"}));
    QStringList codigos;
    for (const QString& x : l)
        if (x.startsWith(QLatin1String("|9900|"))) codigos << x.section(QLatin1Char('|'), 2, 2);
    EXPECT_EQ(codigos.mid(0, 8), (QStringList{"0000", "0001", "0100", "0110", "0140", "0150", "0990", "1001"}));
    EXPECT_EQ(codigos.mid(8, 3), (QStringList{"1990", "9001", "A001"}));
    EXPECT_TRUE(dados.contains("|F1|JOS\xc9 \"Z\xc9\" - SKODA ? / FILHOS|"));
}

TEST_F(Frame, AnEfdIcmsIpiFileTotalsEveryBlockAndPassesTheChecker)
{
    escritor->Open_File();
    escritor->CriaArquivo(arquivo());
    linha(QStringLiteral("0000"), {"019", "0", "01012025", "31012025", "LOJA EXEMPLO LTDA", "11222333000181", "", "SP", "123456789012",
                                   "3523909", "", "", "A", "1"}, QStringLiteral("0"));
    linha(QStringLiteral("0001"), {"0"}, QStringLiteral("0"));
    linha(QStringLiteral("0005"), {"LOJA EXEMPLO", "13300000", "RUA DO COMERCIO", "50", "", "CENTRO", "1140041000", "", ""}, QStringLiteral("0"));
    linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1SP123456", "", "13300000", "RUA DAS FLORES", "100", "",
                                   "CENTRO", "1140042000", "", "maria@exemplo.com.br", "3523909"}, QStringLiteral("0"));
    linha(QStringLiteral("0190"), {"UN", "UNIDADE"}, QStringLiteral("0"));
    escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0990")) + QStringLiteral("|6|"));
    ++escritor->contador(QStringLiteral("0"));
    for (const char* b : {"B", "C", "D", "E", "G", "H", "K", "1"}) blocoVazio(QLatin1String(b));
    int passos = 0;
    escritor->progresso = [&passos](QChar, int, int) { return ++passos, true; };
    escritor->Line9999Fc();
    escritor->FechaArquivo();
    EXPECT_EQ(passos, 1); // the 9001 line only: the EFD ICMS/IPI block 9 does not step per 9900 line
    const QByteArray dados = le(arquivo());
    EXPECT_EQ(vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(dados.endsWith(QByteArray("|9999|") + QByteArray::number(linhasDe(dados).size()) + "|\r\n"));
}

TEST_F(Frame, TheProgressStepsPerLineWrapsAt500AndAStopEndsTheRunWithoutAFile)
{
    escritor->Open_File();
    QList<std::pair<int, int>> vistos;
    int pararEm = -1;
    escritor->progresso = [&](QChar modo, int pos, int linhas) {
        if (modo == QLatin1Char('C')) vistos.push_back({pos, linhas});
        return linhas != pararEm;
    };
    escritor->Porcento(QLatin1Char('Z'));
    for (int i = 0; i < 1001; ++i) escritor->ContaBloco(QStringLiteral("C170"));
    ASSERT_EQ(vistos.size(), 1001);
    EXPECT_EQ(vistos[498], std::make_pair(499, 499));
    EXPECT_EQ(vistos[499], std::make_pair(0, 500));
    EXPECT_EQ(vistos[1000], std::make_pair(1, 1001));
    escritor->gravaLinhasDoBloco9();
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*), SUM(NLINE) FROM EFDCTBLOCO WHERE COD_BLOCO = 'C170'")),
              QStringList{QStringLiteral("1001|1001")});

    // An earlier file of that name stays as it was when the user stops the next run.
    QFile antigo(arquivo());
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("arquivo anterior\r\n");
    antigo.close();
    escritor->Open_File();
    escritor->CriaArquivo(arquivo());
    pararEm = 3;
    escritor->Porcento(QLatin1Char('Z'));
    EXPECT_THROW(
        {
            for (int i = 0; i < 10; ++i) escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0150")) + QStringLiteral("|x|"));
        },
        vk::sped::ExecucaoCancelada);
    escritor->Close_File();
    EXPECT_EQ(le(arquivo()), QByteArray("arquivo anterior\r\n"));
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivo()).fileName()});
}

TEST_F(Frame, AFileThatCannotBeCreatedOrAFailedRunLeavesNothingUnderTheName)
{
    escritor->Open_File();
    EXPECT_THROW(escritor->CriaArquivo(folder() + QStringLiteral("/nao_existe/x.txt")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/nao_existe/x.txt")));
    EXPECT_THROW(escritor->EscreveLinha(QStringLiteral("|0000|")), std::runtime_error); // nothing open
    // A run that fails halfway: the writer is dropped without closing its file.
    escritor->CriaArquivo(arquivo());
    escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0000")) + QStringLiteral("|x|"));
    escritor.reset();
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(EscritorEfd::caminhoArquivo(QStringLiteral("C:\\SPED\\"), QStringLiteral("a.txt")), QStringLiteral("C:\\SPED\\a.txt"));
    EXPECT_EQ(EscritorEfd::caminhoArquivo(pasta(), QStringLiteral("a.txt")), pasta() + QStringLiteral("/a.txt"));
}

TEST_F(Frame, EachRunStartsFromEmptyStagingAndKeepsTheHandEnteredDocuments)
{
    nfe->dtmConectBanco(true);
    sped->INSERTFILE(QStringLiteral("EFDPC_C500"), {"COD_DOC", "7", "CNPJ_PART", "44555666000199"});
    escritor->Open_File();
    escritor->registros.tblB_0190.AppendRecord({QStringLiteral("UN"), QStringLiteral("UN")});
    for (const char* t : {"EFDP0200", "EFDCONSOLIDA", "EFDCTBLOCO", "EFDPCC190", "EFDPC491495", "EFDPC170"}) {
        const QString tabela = QLatin1String(t);
        sped->INSERTFILE(tabela, {tabela == QLatin1String("EFDCTBLOCO") ? QStringLiteral("COD_BLOCO")
                                  : tabela == QLatin1String("EFDCONSOLIDA") ? QStringLiteral("CHAVE")
                                  : tabela == QLatin1String("EFDPCC190") ? QStringLiteral("CFOP") : QStringLiteral("COD_ITEM"),
                                  QStringLiteral("1")});
    }
    sped->dtmSpedCommit().exige();
    escritor->Close_File();
    escritor->Open_File();
    for (const char* t : {"EFDP0200", "EFDCONSOLIDA", "EFDCTBLOCO", "EFDPCC190", "EFDPC491495", "EFDPC170"})
        EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), QStringList{"0"}) << t;
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COD_DOC FROM EFDPC_C500")), QStringList{"7"});
    EXPECT_TRUE(escritor->registros.tblB_0190.Active());
    EXPECT_TRUE(escritor->registros.tblB_0190.IsEmpty());
    EXPECT_EQ(escritor->registros.tblB_E115.FieldCount(), 3);
}

TEST_F(Frame, ASecondWriterOnTheSameFiscalDatabaseIsToldAndTouchesNoRow)
{
    escritor->Open_File();
    sped->INSERTFILE(QStringLiteral("EFDCTBLOCO"), {"COD_BLOCO", "0000", "NLINE", "1"});
    sped->dtmSpedCommit().exige();
    // Another workstation: its own fiscal connection, its own staging module and writer.
    TdtmNFE outraNfe(*pathIB);
    TdtmSped outroSped(outraNfe);
    EscritorEfd outro(outroSped);
    EXPECT_THROW(outro.Open_File(), vk::sped::ExecucaoEmAndamento);
    EXPECT_EQ(linhasEm(outraNfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO")), QStringList{"1"});
    // Once the first run ends, the other one runs.
    escritor->Close_File();
    EXPECT_NO_THROW(outro.Open_File());
    outroSped.dtmSpedCommit().exige();
    EXPECT_EQ(linhasEm(outraNfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO")), QStringList{"0"});
    outro.Close_File();
}

} // namespace
