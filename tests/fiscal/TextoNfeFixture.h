#pragma once
// The document text file on real databases: the fiscal module with a few NcmImposto rows, the
// IBGE sample list beside the test program, a fixed clock, and the record filled field by field.
// A written file is compared byte for byte with a file kept beside the test program
// (golden_nfe/), whose access keys and CNPJ/CPF numbers this test checks with its own routines;
// every kept file is also valid against the NF-e 4.00 schema and its totals rules
// (test_esquema_nfe.cpp).
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>

#include "../support/BusinessFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TextoNfe.h>

#include <QCoreApplication>
#include <QFile>

namespace vk::test::nfe {

class TextoNfeFixture : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        nfe->dtmConectBanco(true);
        // 22021000 is a valid code with its Rio Grande do Sul rates; 02109900 ended in 2018.
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "22021000", "X_UF", "AT", "C_UF", "0"});
            nfe->INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "2109900", "X_UF", "AT", "C_UF", "0"});
            nfe->INSERTFILE(QStringLiteral("NCMIMPOSTO"),
                            {"NRO_NCM", "22021000", "C_UF", "43", "X_UF", "RS", "ALIQ_NAC", "10.00", "ALIQ_EST", "17.00", "ALIQ_IMP", "15.00"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        ibge = std::make_unique<TabelasIbge>();
        reg.OpenFile();
    }
    void TearDown() override
    {
        reg.CloseFile_tbl();
        ibge.reset();
        BusinessFixture::TearDown();
    }

    static QDateTime agora() { return QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7)); }

    // The settings row of a normal-regime issuer of Porto Alegre.
    static QVariantMap configuracao()
    {
        return {{"COD_UF_EMI", 43}, {"COD_MUN_EMI", 4314902}, {"TIPO_IMP_DANF", "1"}, {"FUSO_HORARIO", 0}, {"NRO_COPIAS2", 1},
                {"TIPO_EMI", "J"}, {"CNPJ_EMI", "11.222.333/0001-81"}, {"CPF_EMI", ""}, {"NOM_EMI", QString::fromUtf8("OFICINA MODELO LTDA")},
                {"FAN_EMI", "OFICINA MODELO"}, {"IE_EMI", "096/1234567"}, {"IE_SUBST_EMI", ""}, {"IM_EMI", "12345"},
                {"CNAE_EMI", "4520-0/01"}, {"COD_REG_TRIB", 3}, {"END_EMI", "RUA DOS ANDRADAS"}, {"NRO_END_EMI", "100"},
                {"COMPL_EMI", "SALA 2"}, {"BAI_EMI", "CENTRO"}, {"MUN_EMI", "PORTO ALEGRE"}, {"UF_EMI", "RS"},
                {"CEP_EMI", "90020-000"}, {"COD_PAIS_EMI", 1058}, {"PAIS_EMI", "BRASIL"}, {"FONE_EMI", "(51) 3333-4444"}};
    }

    // Sets the fields of the current row.
    static void campos(vk::db::MemTable& t, const QVariantMap& valores)
    {
        for (auto it = valores.begin(); it != valores.end(); ++it) t.FieldByName(it.key()).setValue(it.value());
    }
    void nota(int chave, const QVariantMap& valores)
    {
        reg.novaNota(chave);
        campos(reg.tblNotas, valores);
        reg.tblNotas.Post();
    }
    void item(int chave, const QVariantMap& valores)
    {
        reg.novoItem(chave);
        campos(reg.tblItens, valores);
        reg.postaItem();
    }
    void linha(vk::db::MemTable& t, const QVariantMap& valores)
    {
        t.Append();
        campos(t, valores);
        t.Post();
    }

    vk::nfe::TextoNota escreve(int chave, const QVariantMap& config, const vk::nfe::OpcoesTexto& opcoes = {},
                               const QDateTime& quando = agora())
    {
        vk::nfe::EscritorTextoNfe escritor(*nfe, *ibge, [quando] { return quando; });
        return escritor.escreve(reg, chave, config, opcoes);
    }

    // The values of a key in the written file, in order ("" for the key written empty).
    static QStringList valores(const vk::nfe::TextoNota& t, const QString& chave)
    {
        QStringList r;
        for (const QByteArray& l : t.bytes.split('\n')) {
            const QString linha = QString::fromLatin1(l).chopped(l.endsWith('\r') ? 1 : 0);
            if (linha.trimmed().section(QLatin1Char(' '), 0, 0) == chave && linha.contains(QLatin1String(" = ")))
                r << linha.section(QStringLiteral(" = "), 1);
        }
        return r;
    }
    static bool temGrupo(const vk::nfe::TextoNota& t, const QString& grupo)
    {
        for (const QByteArray& l : t.bytes.split('\n'))
            if (QString::fromLatin1(l).trimmed() == grupo) return true;
        return false;
    }

    // The hand-written file: Windows-1252, CR LF.
    static QByteArray esperado(const QString& nome)
    {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/golden_nfe/") + nome);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

    // Byte for byte, telling the first line that differs; and every key and CNPJ/CPF of the
    // hand-written file checked by this test's own routines.
    static void confere(const vk::nfe::TextoNota& t, const QString& nome)
    {
        ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
        const QByteArray gold = esperado(nome);
        ASSERT_FALSE(gold.isEmpty()) << nome.toStdString();
        for (const QByteArray& l : gold.split('\n')) {
            const QString linha = QString::fromLatin1(l).trimmed();
            const QString chave = linha.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const QString valor = linha.section(QLatin1Char('='), 1).trimmed();
            if (valor.isEmpty()) continue;
            if (chave == QLatin1String("cnpj")) {
                EXPECT_TRUE(cnpjValido(valor)) << linha.toStdString();
            }
            if (chave == QLatin1String("cpf")) {
                EXPECT_TRUE(cpfValido(valor)) << linha.toStdString();
            }
            if (chave == QLatin1String("refnfe") || chave == QLatin1String("chnfe")) {
                EXPECT_TRUE(chaveValida(valor)) << linha.toStdString();
            }
        }
        EXPECT_FALSE(t.bytes.startsWith("\xEF\xBB\xBF"));
        if (t.bytes == gold) return;
        const QList<QByteArray> a = t.bytes.split('\n'), b = gold.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray la = a.value(i), lb = b.value(i);
            if (la != lb) {
                ADD_FAILURE() << nome.toStdString() << " line " << i + 1 << "\n written: [" << la.toStdString() << "]\n expected: ["
                              << lb.toStdString() << "]";
                return;
            }
        }
    }

    std::unique_ptr<TabelasIbge> ibge;
    vk::nfe::RegistroDocumento reg;
};

} // namespace vk::test::nfe
