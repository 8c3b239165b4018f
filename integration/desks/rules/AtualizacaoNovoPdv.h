#pragma once
// The update files of the newer desk program: AtualizarDados.txt (the trigger) and
// Atualizacao.txt, one line per row operation of the desk program's tables:
// "File=<table>^<key condition>^<field>=<value>^...".
#include "RegistroCaixas.h"

#include "platform/db/Decimal.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

struct Contexto;

namespace vk::caixas {

using ParesPdv = QList<QPair<QString, QString>>;

// A value as the desk program's line carries it: "," becomes ".", quotes become blanks, and so
// do "^" and line breaks, which would split the line.
QString ValorPdv(const QString& valor);
// One line; pairs with an empty value are left out, and with none left there is no line (empty).
QString GravaBlocoAtualizacaoPdv(const QString& tabela, const QString& chave, const ParesPdv& pares);

// What Atualizacao.txt carries, read from the databases and settings.
struct DadosNovoPdv {
    QString pathDanfe, pathReceber, pathVorlen;
    vk::Decimal taxaJurosDia;
    int codVen = 0;
    int viasTef = 1;
    QString senhaLiberacao, senhaCancelaCupom, senhaCancelaItem; // as the settings keep them (enciphered)
    bool ajustaPrecoInv = false, cartaoFidelidade = false, informarDadosCliente = false;
    QString pontos, reais, valorAcimaDe, tamCodBarBal, aliqPis, aliqCofins;
    QVariantMap empresa;   // the EMPRESA row chosen
    QVariantMap configNfe; // the CONFIGNFE row chosen
};

// The company and fiscal rows of a desk: for a "SEPARA-CNPJ" desk the first whose CNPJ digits
// equal those of its DRIVETXT (the last row when none does); else the current company and the
// first CONFIGNFE row.
DadosNovoPdv DadosDoNovoPdv(const Contexto& ctx, const Caixa& caixa);

QStringList LinhasAtualizacao(const DadosNovoPdv& d);

inline const QString kSeparaCnpj = QStringLiteral("SEPARA-CNPJ");

// Writes both files into the folder; Atualizacao.txt carries the supervisor passwords
// (enciphered) and is left readable by its owner only. The errors name what was not written.
QStringList CreateTxtNewPdv(const Contexto& ctx, const Caixa& caixa, const QString& pasta);

} // namespace vk::caixas
