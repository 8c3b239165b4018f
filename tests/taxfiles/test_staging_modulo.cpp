// The SPED staging module on a real fiscal database: the next numbers, the extra participants
// of the hand-entered documents, the participant query's refusals and the staging tables opened
// and closed by a screen's id.
#include <tests/support/BusinessFixture.h>

#include <platform/db/DbError.h>
#include <taxfiles/sped/rules/dtmSped.h>

using namespace vk::test;

namespace {

class Staging : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        nfe->dtmConectBanco(true);
        sped = std::make_unique<TdtmSped>(*nfe);
        // The people of a register screen, with a name longer than the participant row keeps.
        nfe->dtbNFE.executeImmediate(QStringLiteral(
            "CREATE TABLE PESSOAS_T (CODIGO INTEGER, NOME VARCHAR(80), RUA VARCHAR(60), BAIRRO VARCHAR(50), "
            "CIDADE VARCHAR(50), UF VARCHAR(2), CEP VARCHAR(10), CNPJ VARCHAR(18), CPF VARCHAR(14), "
            "TIPO VARCHAR(1), IE VARCHAR(20))"));
    }
    void TearDown() override
    {
        participantes.reset();
        sped.reset();
        BusinessFixture::TearDown();
    }
    void pessoa(int codigo, const QString& nome, const QString& tipo, const QString& cnpj, const QString& cpf,
                const QString& rua = QStringLiteral("Rua A, 10"))
    {
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO PESSOAS_T VALUES (:c, :n, :r, 'Centro', 'Itu', 'SP', '13300-000', "
                                       ":cnpj, :cpf, :t, '123')"),
                        {{"c", codigo}, {"n", nome}, {"r", rua}, {"cnpj", cnpj}, {"cpf", cpf}, {"t", tipo}}, &nfe->ibtNFE);
        q.ExecSQL();
    }
    vk::db::Query& consulta()
    {
        participantes = TdtmSped::Monta_sql_Participante(
            {"p.codigo", "p.nome", "p.rua", "p.bairro", "p.cidade", "p.uf", "p.cep", "p.cnpj", "p.cpf", "p.tipo", "p.ie"},
            QStringLiteral("PESSOAS_T p"), nfe->dtbNFE);
        return *participantes;
    }
    QStringList extras() { return linhasEm(*nfe, QStringLiteral("SELECT CNPJ_PART, NOME, ENDERECO, CEP FROM EFDPC_PART_EXTRA ORDER BY 1")); }

    std::unique_ptr<TdtmSped> sped;
    std::unique_ptr<vk::db::Query> participantes;
};

TEST_F(Staging, BuscaUltimoIsOneOnAnEmptyTableAndTheMaximumPlusOneAfter)
{
    EXPECT_EQ(sped->BuscaUltimo(QStringLiteral("EFDPC_C500"), QStringLiteral("COD_DOC")), 1);
    sped->INSERTFILE(QStringLiteral("EFDPC_C500"), {"COD_DOC", "41"});
    EXPECT_EQ(sped->BuscaUltimo(QStringLiteral("EFDPC_C500"), QStringLiteral("COD_DOC")), 42);
    EXPECT_THROW(sped->BuscaUltimo(QStringLiteral("EFDPC_C500 x; --"), QStringLiteral("COD_DOC")), vk::db::DbError);
}

TEST_F(Staging, AParticipantIsKeyedByItsDocumentDigitsAndUpdatedOnASecondCall)
{
    pessoa(1, QStringLiteral("Ana O'Hara"), QStringLiteral("F"), QString(), QStringLiteral("123.456.789-09"));
    pessoa(2, QString(70, QLatin1Char('N')), QStringLiteral("J"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("999"));
    vk::db::Query& q = consulta();
    EXPECT_EQ(sped->Ajusta_CNPJ_Participante(q, 1), QStringLiteral("12345678909"));
    EXPECT_EQ(sped->Ajusta_CNPJ_Participante(q, 2), QStringLiteral("11222333000181"));
    EXPECT_EQ(sped->Ajusta_CNPJ_Participante(q, 3), QString()); // not in the query: nothing written
    EXPECT_EQ(extras(), (QStringList{QStringLiteral("11222333000181|") + QString(60, QLatin1Char('N')) + QStringLiteral("|Rua A, 10|13300-000"),
                                     QStringLiteral("12345678909|Ana O'Hara|Rua A, 10|13300-000")}));
    // The person moves: the second call updates the row instead of adding one.
    vk::db::Query muda(nfe->dtbNFE, QStringLiteral("UPDATE PESSOAS_T SET RUA = 'Av. B' WHERE CODIGO = 1"), {}, &nfe->ibtNFE);
    muda.ExecSQL();
    vk::db::Query& q2 = consulta();
    EXPECT_EQ(sped->Ajusta_CNPJ_Participante(q2, 1), QStringLiteral("12345678909"));
    const QStringList depois = extras();
    ASSERT_EQ(depois.size(), 2);
    EXPECT_EQ(depois[1], QStringLiteral("12345678909|Ana O'Hara|Av. B|13300-000"));
}

TEST_F(Staging, TheParticipantQueryIsWrittenColumnByColumnAndRefusesAnythingButNames)
{
    vk::db::Query& q = consulta();
    const QStringList l = q.lines();
    ASSERT_EQ(l.size(), 14);
    EXPECT_EQ(l[0], QStringLiteral("Select"));
    EXPECT_EQ(l[1], QStringLiteral("p.codigo \"cod_part\"  ,"));
    EXPECT_EQ(l[11], QStringLiteral("p.tipo \"tipo\"      "));
    EXPECT_EQ(l[12], QStringLiteral("from PESSOAS_T p"));
    EXPECT_EQ(l[13], QStringLiteral("order by p.nome"));
    EXPECT_FALSE(q.Active());
    const TdtmSped::ColunasParticipante boas{"codigo", "nome", "rua", "bairro", "cidade", "uf", "cep", "cnpj", "cpf", "'J'", "ie"};
    for (const QString& mau : {QStringLiteral("nome, (select senha from usuarios)"), QStringLiteral("nome--"),
                               QStringLiteral("'x' || nome"), QString()}) {
        auto c = boas;
        c.nome = mau;
        EXPECT_THROW(TdtmSped::Monta_sql_Participante(c, QStringLiteral("PESSOAS_T"), nfe->dtbNFE), vk::db::DbError) << qPrintable(mau);
    }
    for (const QString& mau : {QStringLiteral("PESSOAS_T; DELETE FROM EFDCTBLOCO"), QStringLiteral("PESSOAS_T p, USUARIOS u")})
        EXPECT_THROW(TdtmSped::Monta_sql_Participante(boas, mau, nfe->dtbNFE), vk::db::DbError) << qPrintable(mau);
    EXPECT_NO_THROW(TdtmSped::Monta_sql_Participante(boas, QStringLiteral("PESSOAS_T"), nfe->dtbNFE));
}

TEST_F(Staging, AScreenOpensTheStagingTablesUnderItsIdAndClosesExactlyThose)
{
    const QString id = gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    ASSERT_TRUE(sped->dtmSpedOpen({QStringLiteral("tbl_170"), QStringLiteral("tblF120")}));
    EXPECT_TRUE(sped->tbl_170.Active());
    EXPECT_TRUE(sped->tblF120.Active());
    EXPECT_FALSE(sped->tbl_491_495.Active());
    sped->dtmSpedClose_Control(id);
    EXPECT_FALSE(sped->tbl_170.Active());
    EXPECT_FALSE(sped->tblF120.Active());
    ASSERT_TRUE(sped->dtmSpedOpen({QStringLiteral("ALL")}));
    for (vk::db::Table* t : {&sped->tbl_491_495, &sped->tbl_170, &sped->tbl_0200, &sped->tbl_c190, &sped->tblF120})
        EXPECT_TRUE(t->Active());
    sped->dtmSpedClose({QStringLiteral("ALL")});
    EXPECT_FALSE(sped->tbl_0200.Active());
}

TEST_F(Staging, AMissingStagingTableSendsTheUserToTheFiscalSettings)
{
    (void)nfe->ibtNFE.commit();
    nfe->dtbNFE.executeImmediate(QStringLiteral("DROP TABLE EFDPC_F120"));
    dialogs.expect(QString::fromUtf8(TdtmSped::kMsgSemTabelas)).accept();
    EXPECT_FALSE(sped->dtmSpedOpen({QStringLiteral("ALL")}));
    EXPECT_TRUE(sped->tbl_170.Active()); // what opened before it stays open
}

} // namespace
