#pragma once
// What the remittance tests of the banks share: the banks' public layouts (LayoutsCnab.h), the comparison
// of a written record with them field by field, and a fixture with the receivables database,
// the slip settings and a real folder for the files.
#include "finance/slips/rules/ConfigBoletos.h"
#include "finance/slips/rules/ContextoBanco.h"
#include "finance/slips/rules/RemessaBancos.h"
#include "finance/slips/rules/RemessaCnab.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/finance/LayoutsCnab.h"

#include <data/Operacao.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace vk::test::remessa {

using cnab::CampoLayout;
using cnab::Layout;
using cnab::leLayout;

// What the bank must read in each field of a record, by the layout's field names.
using Esperado = std::vector<std::pair<const char*, QString>>;

inline QString Z(int n) { return QString(n, QLatin1Char('0')); }
inline QString B(int n) { return QString(n, QLatin1Char(' ')); }
inline QString E(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); }

// Compares a record with the layout field by field: the layout's fields tile the line, every
// field has its expected content of the field's width, and a numeric field holds digits (but
// for `brancosAceitos`, fields this system leaves blank).
inline void confereRegistro(const Layout& layout, const char* registro, const QString& linha, const Esperado& esperado,
                            int tamanho = 240, const QStringList& brancosAceitos = {})
{
    SCOPED_TRACE(registro);
    ASSERT_EQ(linha.size(), tamanho) << linha.toStdString();
    const auto it = layout.find(QLatin1String(registro));
    ASSERT_NE(it, layout.end()) << "record missing from the layout file";
    int proxima = 1;
    for (const CampoLayout& c : it->second) {
        EXPECT_EQ(c.inicio, proxima) << c.nome.toStdString();
        proxima = c.fim + 1;
        const QString lido = linha.mid(c.inicio - 1, c.largura());
        const QString* quer = nullptr;
        for (const auto& [nome, conteudo] : esperado)
            if (c.nome == QLatin1String(nome) && conteudo.size() == c.largura()) quer = &conteudo;
        if (!quer) {
            ADD_FAILURE() << "no expected content for " << c.nome.toStdString() << " at " << c.inicio << "-" << c.fim;
            continue;
        }
        EXPECT_EQ(lido.toStdString(), quer->toStdString()) << c.nome.toStdString() << " at " << c.inicio << "-" << c.fim;
        if (c.numerico && !brancosAceitos.contains(c.nome)) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(lido).hasMatch())
                << c.nome.toStdString() << " is numeric in the layout: " << lido.toStdString();
        }
    }
    EXPECT_EQ(proxima, tamanho + 1);
}

// The lines of a written file, each checked for its width and CR LF, single printable bytes.
inline QStringList linhasDoArquivo(const QString& caminho, int tamanho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file " << caminho.toStdString();
        return {};
    }
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> partes = bytes.split('\n');
    EXPECT_EQ(partes.takeLast(), QByteArray()); // no end marker after the last CR LF
    QStringList l;
    for (QByteArray p : partes) {
        EXPECT_TRUE(p.endsWith('\r'));
        p.chop(1);
        EXPECT_EQ(p.size(), tamanho);
        // Printable ASCII, the banks' character set: no accented byte anywhere.
        for (const char c : p) {
            const auto ch = static_cast<unsigned char>(c);
            EXPECT_TRUE(ch >= 32 && ch < 127) << "byte " << int(ch) << " in " << p.toStdString();
        }
        l << QString::fromLatin1(p);
    }
    return l;
}

inline const QDate kHoje(2026, 12, 15);
inline const QDateTime kAgora(kHoje, QTime(9, 8, 7));

class RemessaBancosTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        config = std::make_unique<TfrmConfigBoletos>(*receber);
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override
    {
        config.reset();
        FuncoesFixture::TearDown();
    }
    // Bank-level settings (carteira empty) or a wallet's.
    void ajuste(const QString& carteira, std::initializer_list<std::pair<const char*, QString>> valores)
    {
        Operacao op(contexto());
        op.receber();
        for (const auto& [k, v] : valores)
            ASSERT_TRUE((carteira.isEmpty() ? config->Grava_Valor_Referencia(QLatin1String(k), v)
                                            : config->Grava_Valor_Referencia_Carteira(carteira, QLatin1String(k), v))
                            .livre());
        ASSERT_TRUE(op.commit());
    }
    // The choice of the bank (and wallet) with the remittance frame's opener.
    vk::boletos::ContextoBanco escolhe(int banco, const QString& carteira = {}, int* numero = nullptr, const QDate& dia = kHoje)
    {
        vk::boletos::ContextoBanco c;
        QString falhaRemessa;
        int n = 0;
        const QString falha = vk::boletos::carregaContextoBanco(c, *config, banco, carteira, {}, [&](vk::boletos::ContextoBanco& x) {
            falhaRemessa = vk::boletos::AbreRemessaDoBanco(*receber, *config, x, n, dia);
        });
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        EXPECT_TRUE(falhaRemessa.isEmpty()) << falhaRemessa.toStdString();
        if (numero) *numero = n;
        return c;
    }
    struct Boleto {
        int chave = 0, banco = 0, remessa = 0;
        QString nome{}, doc{}, nn{};
        vk::Decimal valor{};
        QString titulo{};
        int parcela = 1;
        vk::Decimal desconto{};
        QString cep = QStringLiteral("90010-150"), endereco = QStringLiteral("Rua São José, 10");
    };
    void boleto(const Boleto& b)
    {
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, "
                           "CHAVECONTACORRENTE, VALORBOLETO, VALORDESCONTO, DATAEMISSAO, DATAVENCIMENTO, TIT_EXPORTADO, CNPJCPFSACADO, "
                           "ENDERECOSACADO, BAIRROSACADO, CIDADESACADO, ESTADOSACADO, CEPSACADO, BOLETOIMPRESSO) VALUES (:k, :cli, :b, :nn, "
                           ":nome, :t, :p, :r, :v, :d, :e, :ven, 'F', :doc, :end, 'Centro Histórico', 'Porto Alegre', 'RS', :cep, 'F')"),
            {{"k", b.chave}, {"cli", 40 + b.chave}, {"b", b.banco}, {"nn", b.nn}, {"nome", b.nome}, {"t", b.titulo}, {"p", b.parcela},
             {"r", b.remessa}, {"v", b.valor}, {"d", b.desconto}, {"e", QDate(2026, 12, 1)}, {"ven", QDate(2027, 1, 10)}, {"doc", b.doc},
             {"end", b.endereco}, {"cep", b.cep}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    QString caminho(const QString& nome) const { return pasta.path() + QLatin1Char('/') + nome; }
    QStringList remessas()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_REMESSA, REMESSA_ATIVA, QTDBOLETOS, VLR_REMESSA, NAMEARQDESTINO FROM "
                                                 "EXPORTACAO ORDER BY NRO_REMESSA"));
    }

    QTemporaryDir pasta;
    std::unique_ptr<TfrmConfigBoletos> config;
};

} // namespace vk::test::remessa
