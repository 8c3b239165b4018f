// The generation run's decisions on real databases: the period of a month, the refusals of bad
// input, the carried-credit keys, the layout versions stored on a first run, the company and
// accountant rows and which gatherers an EFD-Contribuições run calls in each regime.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <taxfiles/sped/ExecucaoSped.h>

using namespace vk::test;
using namespace vk::sped;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

TEST(PeriodoSped, AMonthRunsFromItsFirstToItsLastDay)
{
    struct Caso {
        int mes, ano;
        QDate fim;
    };
    for (const Caso& c : {Caso{2, 2024, QDate(2024, 2, 29)}, Caso{2, 2023, QDate(2023, 2, 28)}, Caso{4, 2024, QDate(2024, 4, 30)},
                          Caso{12, 2024, QDate(2024, 12, 31)}}) {
        QDate ini, fim;
        ASSERT_TRUE(periodoDoMes(c.mes, c.ano, ini, fim));
        EXPECT_EQ(ini, QDate(c.ano, c.mes, 1));
        EXPECT_EQ(fim, c.fim);
    }
    // March 2024 reads the credits carried from February, under the CNPJ's digits.
    EXPECT_EQ(chaveCreditoAnterior(QDate(2024, 3, 1), "12.345.678/0001-90"), QStringLiteral("02202412345678000190"));
    EXPECT_EQ(chaveCreditoDoMes(QDate(2024, 3, 1), "12.345.678/0001-90"), QStringLiteral("03202412345678000190"));
}

TEST(PeriodoSped, BadInputIsRefusedWithAMessage)
{
    struct Caso {
        EscolhasGeracao e;
        bool recusa;
    };
    const auto mes = [](int m, int a) { EscolhasGeracao e; e.mes = m; e.ano = a; return e; };
    const auto datas = [](QDate a, QDate b) { EscolhasGeracao e; e.porMes = false; e.dataIn = a; e.dataFim = b; return e; };
    EscolhasGeracao retifica = mes(3, 2024);
    retifica.retificadora = true;
    EscolhasGeracao semEmpresa = mes(3, 2024);
    semEmpresa.multiEmpresa = true;
    EscolhasGeracao ok = mes(3, 2024);
    ok.retificadora = true;
    ok.nroRecibo = "12.34";
    const Caso casos[] = {
        {mes(0, 2024), true}, {mes(13, 2024), true}, {mes(3, 0), true},
        {datas(QDate(2024, 2, 30), QDate(2024, 3, 1)), true},            // an impossible date
        {datas(QDate(2024, 3, 2), QDate(2024, 3, 1)), true},             // start after the end
        {retifica, true}, {semEmpresa, true},
        {ok, false}, {datas(QDate(2024, 3, 5), QDate(2024, 3, 20)), false},
    };
    int i = 0;
    for (const Caso& c : casos) {
        QDate ini, fim;
        EXPECT_EQ(!periodoDasEscolhas(c.e, ini, fim).isEmpty(), c.recusa) << "case " << i++;
    }
    // A typed period keeps its dates.
    QDate ini, fim;
    EXPECT_TRUE(periodoDasEscolhas(datas(QDate(2024, 3, 5), QDate(2024, 3, 20)), ini, fim).isEmpty());
    EXPECT_EQ(ini, QDate(2024, 3, 5));
    EXPECT_EQ(fim, QDate(2024, 3, 20));
}

class Execucao : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        escritor->Open_File();
    }
    void TearDown() override
    {
        escritor->Close_File();
        FrameFixture::TearDown();
    }
};

TEST(RegimeSped, ASimplesNacionalCompanyOrAnMeiFilesNoEfdContribuicoes)
{
    // CRT of the NF-e settings -> refused
    const std::pair<int, bool> casos[] = {{1, true}, {2, true}, {4, true}, {3, false}};
    for (const auto& [crt, recusa] : casos) {
        const QString texto = recusaContribuicoesPeloRegime(crt);
        EXPECT_EQ(!texto.isEmpty(), recusa) << crt;
        if (recusa) EXPECT_TRUE(texto.contains(QStringLiteral("Simples Nacional"))) << crt;
    }
}

TEST(RegimeSped, TheRunSaysWhichDocumentsItLeavesOutAndWhy)
{
    EscolhasGeracao todos;
    EscolhasGeracao soVendas;
    soVendas.todos = false;
    soVendas.venda = true;
    // non-cumulative: everything chosen goes in; purchases not ticked are named
    EXPECT_TRUE(documentosForaDoArquivo(todos, 2, QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(documentosForaDoArquivo(soVendas, 2, QStringLiteral("1")).value(0).contains(QString::fromUtf8("não marcadas")));
    // cumulative, or the regime not given: purchases and own entries, and why
    EXPECT_TRUE(documentosForaDoArquivo(todos, 1, QStringLiteral("2")).value(0).contains(QStringLiteral("cumulativo")));
    EXPECT_TRUE(documentosForaDoArquivo(todos, 1, QString()).value(0).contains(QString::fromUtf8("não foi informado")));
}

TEST_F(Execucao, TheLayoutVersionsFollowThePeriodWhateverTheSettingsHold)
{
    // A first run, before the settings window stored any version: the period's, stored.
    const VersoesLayout v = versoesLayout(contexto(), QDate(2026, 3, 1));
    EXPECT_EQ(v.fiscal, 20);
    EXPECT_EQ(v.pc, 6);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia("s_p_c_Versao_PC"), QStringLiteral("006"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia("s_p_c_Versao_Fiscal"), QStringLiteral("020"));
    // An old version in the settings does not make a 2026 file an old layout; 2019 has its own.
    ajuste("s_p_c_Versao_Fiscal", "013");
    ajuste("s_p_c_Versao_PC", "003");
    EXPECT_EQ(versoesLayout(contexto(), QDate(2026, 3, 1)).fiscal, 20);
    EXPECT_EQ(versoesLayout(contexto(), QDate(2026, 3, 1)).pc, 6);
    EXPECT_EQ(versoesLayout(contexto(), QDate(2019, 5, 1)).pc, 5);
    EXPECT_EQ(versoesLayout(contexto(), QDate(2023, 5, 1)).fiscal, 17);
    // A period the tables do not reach keeps the stored version.
    EXPECT_EQ(versoesLayout(contexto(), QDate(2015, 5, 1)).pc, 3);
}

TEST_F(Execucao, CompanyAndAccountantRows)
{
    ajuste("s_p_c_nomeCtb", "Contadora");
    ajuste("s_p_c_CnpjCtb", "11.222.333/0001-81");
    ajuste("s_p_c_EmailCtb1", "conta@");
    ajuste("s_p_c_EmailCtb2", "exemplo.com");
    EscolhasGeracao e;
    e.retificadora = true;
    e.nroRecibo = " 77 ";
    VariaveisExecucao vars;
    Dados_da_Empresa_Contador(contexto(), *escritor, e, QDate(2024, 3, 1), QDate(2024, 3, 31), vars);
    EXPECT_EQ(escritor->parametros.IndRetificadora, QStringLiteral("1"));
    EXPECT_EQ(escritor->parametros.NroRecibo, QStringLiteral("77"));
    EXPECT_EQ(escritor->parametros.EmailCtb, QStringLiteral("conta@exemplo.com"));
    EXPECT_EQ(vars.UfEmpresa, QStringLiteral("RS"));
    EXPECT_EQ(vars.CodFilial, 190);
    vk::db::MemTable& t0140 = escritor->registros.tblB_0140;
    t0140.First();
    EXPECT_EQ(t0140.FieldByName("nome").AsString() + "|" + t0140.FieldByName("cnpj").AsString(), QStringLiteral("Loja Teste|12.345.678/0001-90"));
    vk::db::MemTable& t0100 = escritor->registros.tblB_0100;
    t0100.First();
    // Without "has address" the accountant's address fields stay empty.
    EXPECT_EQ(t0100.FieldByName("nome_ctb").AsString() + "|" + t0100.FieldByName("cnpj_ctb").AsString() + "|"
                  + t0100.FieldByName("email_ctb").AsString(),
              QStringLiteral("Contadora||conta@exemplo.com"));
}

TEST_F(Execucao, TheCumulativeRegimeGathersOnlyExitNotes)
{
    produto(1, 10);
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, TIPO_PC) VALUES (1, 'Venda', 'x^01^')");
    sql("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, DATA_EMI, TIPO_IMP_NOTA, TIPO_NOTA, COD_NAT, COD_CLI) "
        "VALUES (1, 1, 11, '2024-03-10', '2', 'S', 1, 0)");
    sql("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, DATA_EMI, TIPO_IMP_NOTA, TIPO_NOTA, COD_NAT, COD_CLI) "
        "VALUES (2, 1, 12, '2024-03-10', '2', 'E', 1, 0)");
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, UF_CIDADE) VALUES (1, 'F', 'J', '11.222.333/0001-81', 'RS')");
    sql("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, DATA_EMI, DATA_ENT, ENTRADA_PEDIDO, INTEGRADOR) "
        "VALUES (31, 1, '2024-03-02', '2024-03-02', 'F', 1)");
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (int regime : {1, 2}) {
        escritor->registros.abreTodos();
        VariaveisExecucao vars;
        vars.inicio = QDate(2024, 3, 1);
        vars.fim = QDate(2024, 3, 31);
        ColetaSped coleta(contexto(), *escritor, vars);
        coletaContribuicoes(coleta, EscolhasGeracao{}, regime);
        QStringList docs;
        vk::db::MemTable& c100 = escritor->registros.tblB_C100;
        for (c100.First(); !c100.Eof(); c100.Next()) docs << c100.FieldByName("num_doc_not").AsString();
        EXPECT_EQ(docs, regime == 1 ? QStringList{"11"} : (QStringList{"11", "12", "31"})) << "regime " << regime;
    }
}

} // namespace
