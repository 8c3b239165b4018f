#pragma once
// The EFD frame on real databases: the fiscal module of the business fixture, the staging module
// over it and a writer, with helpers that read a written file back.
#include <tests/support/BusinessFixture.h>

#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

#include <platform/db/MemTable.h>

#include <QDir>
#include <QFile>

namespace vk::test {

class FrameFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        sped = std::make_unique<TdtmSped>(*nfe);
        escritor = std::make_unique<vk::sped::EscritorEfd>(*sped);
    }
    void TearDown() override
    {
        escritor.reset();
        sped.reset();
        BusinessFixture::TearDown();
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList linhasDe(const QByteArray& dados)
    {
        QStringList l = QString::fromLatin1(dados).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The rows of a staged set in their stored order, the named columns joined by "|": amounts
    // with the decimals of their column (or without trailing zeros when `curtos`), dates dd/MM.
    static QStringList conjunto(vk::db::MemTable& t, const QString& colunas, bool curtos = false)
    {
        QStringList r;
        t.setIndexFieldNames(QString());
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList l;
            for (const QString& c : colunas.split(QLatin1Char(' '))) {
                const vk::db::Field f = t.FieldByName(c);
                if (f.type() == vk::db::FieldType::Numeric && !f.IsNull())
                    l << (curtos ? f.AsDecimal().normalized().toShortString() : f.AsDecimal().round(f.def().scale).toString());
                else if (f.type() == vk::db::FieldType::Date)
                    l << f.AsDate().toString(QStringLiteral("dd/MM"));
                else
                    l << f.AsString();
            }
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
    // A driver's line: the register through the frame, then its fields.
    void linha(const QString& registro, const QStringList& campos, const QString& bloco)
    {
        escritor->EscreveLinha(escritor->ContaBloco(registro) + QLatin1Char('|') + campos.join(QLatin1Char('|')) + QLatin1Char('|'));
        ++escritor->contador(bloco);
    }
    // An empty block as the drivers write it: the opening line with 1, the closing one with 2.
    void blocoVazio(const QString& b)
    {
        escritor->contador(b) = 1;
        escritor->EscreveLinha(escritor->ContaBloco(b + QStringLiteral("001")) + QStringLiteral("|1|"));
        ++escritor->contador(b);
        escritor->EscreveLinha(escritor->ContaBloco(b + QStringLiteral("990")) + QLatin1Char('|')
                               + QString::number(escritor->contador(b)) + QLatin1Char('|'));
    }

    std::unique_ptr<TdtmSped> sped;
    std::unique_ptr<vk::sped::EscritorEfd> escritor;
};

} // namespace vk::test
