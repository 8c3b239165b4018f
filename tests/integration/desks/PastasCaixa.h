#pragma once
// Desk folders under the test's data folder (base, server and desk folders of each desk) with
// the desk program's template tables made by another writer, Debian's python3-dbf.
#include "tests/support/LeitorDbf.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace vk::test {

// The structures of the desk program's tables as these tests fill them.
inline const char* const kEstruturasCaixa =
    "import sys, dbf\n"
    "pasta, cp, nomes = sys.argv[1], sys.argv[2], sys.argv[3:]\n"
    "est = {\n"
    " 'Config': 'Nro_Cai N(3,0); Operador C(15); Nro_Cupom N(8,0); Cai_Lib L; Nro_Serie C(20); Porta C(4); "
    "Btn_Din C(2); Btn_Chq C(2); Btn_Pra C(2); Senha C(60); Mensagem1 C(40); Mensagem2 C(40); Mensagem3 C(60); "
    "DriveTXT C(80); Lan_Chq L; Senha2 C(60); Linha_Adc1 C(40); Linha_Adc2 C(40); Linha_Adc3 C(40)',\n"
    " 'Tributacao': 'Pro_Retag C(2); Pro_Caixa C(2)',\n"
    " 'Formas': 'Cod_For C(2); Nom_For C(20); Lan_Chq L; Prazo N(3,0)',\n"
    " 'Vendas': 'Nro_Cupom N(8,0); Nro_Cai N(3,0); Data_Ven D; Operador C(15); For_Pag C(2); Tip_Ven C(1); "
    "Sub_tot N(12,2); Vlr_Pag N(12,2); Vlr_Tro N(12,2); Cod_Cli N(8,0); Linha_Adc1 C(80); Linha_Adc2 C(40); Linha_Adc3 C(80)',\n"
    " 'ItensVenda': 'Nro_Cupom N(8,0); Nro_Cai N(3,0); Data_Ven D; Nro_Item N(4,0); Cod_Mer N(8,0); Vlr_Uni N(12,2); "
    "Qtd_Ven N(12,3); Sub_Tot N(12,2)',\n"
    " 'Mercadorias': 'Cod_Bar C(20); Ape_Mer C(30); Uni_Ven C(3); Pro_Icm C(2); Vlr_Ven N(12,2); Cod_Mer N(8,0); Foto C(15)',\n"
    " 'Clientes': 'Cod_Cli N(6,0); Nom_Cli C(40); Cgc_Cpf C(18); End_1 C(40); End_2 C(40); Lim_Cre N(12,2); Vlr_Deb C(15); Credito N(3,0)',\n"
    "}\n"
    "for n in nomes:\n"
    "    arquivo, _, tipo = n.partition('=')\n"
    "    dbf.Table(pasta + '/' + arquivo, est[tipo or arquivo.split('.')[0].rstrip('2')], dbf_type='db3', codepage=cp).close()\n";

// Makes the tables "<file>=<structure>" (or "<file>", its structure by its name) in the folder,
// in the code page python3-dbf marks in their header.
inline void criaTabelas(const QString& pasta, const QStringList& nomes, const QString& codePage = QStringLiteral("cp1252"))
{
    QDir().mkpath(pasta);
    pythonDebian(QString::fromLatin1(kEstruturasCaixa), QStringList{pasta, codePage} + nomes);
}

// The base folder as the desk program's installation leaves it.
inline void criaBase(const QString& pasta)
{
    criaTabelas(pasta, {QStringLiteral("Config2.dbf"), QStringLiteral("Vendas2.dbf"), QStringLiteral("Clientes.dbf"),
                        QStringLiteral("Config.dbf"), QStringLiteral("Formas.dbf"), QStringLiteral("ItensVenda.dbf"),
                        QStringLiteral("Vendas.dbf"), QStringLiteral("Tributacao.dbf"), QStringLiteral("Mercadorias.dbf")});
}

// Appends rows to a table with python3-dbf: a JSON list of objects keyed by field name; dates
// as "AAAA-MM-DD".
inline void adicionaLinhas(const QString& tabela, const QByteArray& json)
{
    pythonDebian(QStringLiteral("import sys, json, dbf, datetime\n"
                                "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
                                "for r in json.loads(sys.argv[2]):\n"
                                "    v = {k.lower(): (datetime.date.fromisoformat(x) if isinstance(x, str) and len(x) == 10 and x[4] == '-' else x)\n"
                                "         for k, x in r.items()}\n"
                                "    t.append(v)\n"
                                "t.close()\n"),
                 {tabela, QString::fromUtf8(json)});
}

inline void escreveArquivo(const QString& caminho, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace vk::test
