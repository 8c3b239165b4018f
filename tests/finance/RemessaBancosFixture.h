#pragma once
// What the remittance tests of the banks share: the banks' public layouts read from the files
// packaged in tests/finance/layouts (each field's name, positions and picture), the comparison
// of a written record with them field by field, and a fixture with the receivables database,
// the slip settings and a real folder for the files.
#include "finance/slips/rules/ConfigBoletos.h"
#include "finance/slips/rules/ContextoBanco.h"
#include "finance/slips/rules/RemessaBancos.h"
#include "finance/slips/rules/RemessaCnab.h"

#include "tests/core/FuncoesFixture.h"

#include <data/Operacao.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace vk::test::remessa {

struct CampoLayout {
    QString nome;
    int inicio = 0, fim = 0;
    bool numerico = false;
    int largura() const { return fim - inicio + 1; }
};
using Layout = std::map<QString, std::vector<CampoLayout>>;

// The records of the remittance part of a layout file ("header_arquivo", "segmento_p",
// "segmento_1"...), each its fields in order. `arquivo` is relative to layouts_cnab/.
inline Layout leLayout(const QString& arquivo)
{
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_cnab/") + arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Layout registros;
    std::vector<std::pair<int, QString>> pilha; // indentation, key
    static const QRegularExpression chave(QStringLiteral("^( *)([A-Za-z0-9_]+):\\s*$"));
    static const QRegularExpression pos(QStringLiteral("^( *)pos:\\s*\\[\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\]"));
    static const QRegularExpression picture(QStringLiteral("^( *)picture:\\s*'([9X])"));
    bool naRemessa = false;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString l : linhas) {
        l.remove(QLatin1Char('\r'));
        if (l.trimmed().startsWith(QLatin1Char('#')) || l.trimmed().isEmpty()) continue;
        if (!l.startsWith(QLatin1Char(' '))) naRemessa = l.startsWith(QLatin1String("remessa:"));
        if (!naRemessa) continue;
        if (const auto m = chave.match(l); m.hasMatch()) {
            const int ind = int(m.captured(1).size());
            while (!pilha.empty() && pilha.back().first >= ind) pilha.pop_back();
            pilha.emplace_back(ind, m.captured(2));
            continue;
        }
        if (pilha.size() < 2) continue;
        auto& campos = registros[pilha[pilha.size() - 2].second];
        if (const auto m = pos.match(l); m.hasMatch()) {
            campos.push_back({pilha.back().second, m.captured(2).toInt(), m.captured(3).toInt(), false});
        } else if (const auto m2 = picture.match(l); m2.hasMatch() && !campos.empty() && campos.back().nome == pilha.back().second) {
            campos.back().numerico = m2.captured(2) == QLatin1String("9");
        }
    }
    return registros;
}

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
        // Printable single bytes of the Windows code page (a bank's "COBRANÇA" included).
        for (const char c : p) {
            const auto ch = static_cast<unsigned char>(c);
            EXPECT_TRUE((ch >= 32 && ch < 127) || ch >= 160);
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
