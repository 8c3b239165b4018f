#pragma once
// Small builders for writing the settings catalogue as one line per key: each gives an entry of
// a control kind with the stored form and the missing-row value that kind has unless the line
// says otherwise.
#include "ConfigCatalogo.h"

namespace vk::config::monta {

// Where the keys of a block stand: area routine, tab and page.
struct Lugar {
    QString area;
    QString aba;
    QString guia;
};

inline ChaveConfig entrada(const Lugar& l, const QString& chave, Controle controle, Gravacao gravacao,
                           const QString& rotulo, const QString& padrao = {})
{
    ChaveConfig c;
    c.area = l.area;
    c.chave = chave;
    c.controle = controle;
    c.gravacao = gravacao;
    c.aba = l.aba;
    c.guia = l.guia;
    c.rotulo = rotulo;
    c.padrao = padrao;
    return c;
}

// Check box: "SIM"/"NAO", not ticked when missing.
inline ChaveConfig check(const Lugar& l, const QString& chave, const QString& rotulo,
                         Carga carga = Carga::Area)
{
    auto c = entrada(l, chave, Controle::Check, Gravacao::SimNao, rotulo, QStringLiteral("NAO"));
    c.carga = carga;
    return c;
}

// Text edit of at most `tamanho` characters; `longo` keeps it in the long-text pair.
inline ChaveConfig texto(const Lugar& l, const QString& chave, const QString& rotulo, int tamanho = 50,
                         bool longo = false)
{
    auto c = entrada(l, chave, Controle::Texto, Gravacao::Texto, rotulo);
    c.tamanho = tamanho;
    c.longo = longo;
    return c;
}

// Number edit: stored as plain number text ("." decimals) and read back after a leading "0";
// NumeroTexto reads back by setting the edit's text, Inteiro as a whole number.
inline ChaveConfig numero(const Lugar& l, const QString& chave, const QString& rotulo,
                          Gravacao gravacao = Gravacao::Numero)
{
    return entrada(l, chave, Controle::Numero, gravacao, rotulo);
}

// Combo box stored as its text (an item or free text), empty when missing.
inline ChaveConfig combo(const Lugar& l, const QString& chave, const QString& rotulo, const QStringList& itens)
{
    auto c = entrada(l, chave, Controle::Combo, Gravacao::Texto, rotulo);
    c.itens = itens;
    return c;
}

inline ChaveConfig radio(const Lugar& l, const QString& chave, const QString& rotulo, const QStringList& itens,
                         Gravacao gravacao, const QString& padrao)
{
    auto c = entrada(l, chave, Controle::Radio, gravacao, rotulo, padrao);
    c.itens = itens;
    return c;
}

// Memo kept whole in the long-text pair.
inline ChaveConfig memo(const Lugar& l, const QString& chave, const QString& rotulo, const QString& padrao = {})
{
    auto c = entrada(l, chave, Controle::Memo, Gravacao::Texto, rotulo, padrao);
    c.longo = true;
    return c;
}

// Password or token: stored enciphered, never deciphered into the edit.
inline ChaveConfig senha(const Lugar& l, const QString& chave, const QString& rotulo, int tamanho = 50)
{
    auto c = entrada(l, chave, Controle::Senha, Gravacao::Cifrada, rotulo);
    c.tamanho = tamanho;
    return c;
}

// Read-only chart-of-accounts edit filled by the account search.
inline ChaveConfig conta(const Lugar& l, const QString& chave, const QString& rotulo)
{
    auto c = entrada(l, chave, Controle::Conta, Gravacao::Texto, rotulo);
    c.mascara = QStringLiteral("00.00.00");
    return c;
}

// A control of the area whose value its extras keep (own keys, conditional writes, side effects).
inline ChaveConfig proprio(const Lugar& l, const QString& chave, Controle controle, const QString& rotulo,
                           const QStringList& itens = {})
{
    auto c = entrada(l, chave, controle, Gravacao::Nenhuma, rotulo);
    c.itens = itens;
    return c;
}

// One edit of up to 100 characters kept under two keys of 50 (characters 1-50 and 51-100).
inline ChaveConfig duasChaves(const Lugar& l, const QString& controle, const QString& rotulo, const QString& chave1,
                              const QString& chave2)
{
    auto c = entrada(l, controle, Controle::Texto, Gravacao::DuasChaves, rotulo);
    c.tamanho = 100;
    c.chavesGravadas = QStringList{chave1, chave2};
    return c;
}

// A list kept as a hidden memo (the printer lists per computer, edited on their own panel).
inline ChaveConfig oculto(ChaveConfig c)
{
    c.oculto = true;
    return c;
}

inline ChaveConfig somenteLista(ChaveConfig c)
{
    c.somenteLista = true;
    return c;
}

inline ChaveConfig comDica(ChaveConfig c, const QString& dica)
{
    c.dica = dica;
    return c;
}

// "PREFIXO1".."PREFIXOn" style lists of items.
inline QStringList numerados(const QString& prefixo, int de, int ate)
{
    QStringList r;
    for (int i = de; i <= ate; ++i) r << prefixo + QString::number(i);
    return r;
}

// The output ports of the printed documents; "Config do PC" sends the choice to the list of
// printers per computer.
inline QStringList portasSaida()
{
    return numerados(QStringLiteral("COM"), 1, 9) + QStringList{QStringLiteral("Config do PC"), QStringLiteral("<saida Spooler>")}
           + numerados(QStringLiteral("LPT"), 1, 6);
}

} // namespace vk::config::monta
