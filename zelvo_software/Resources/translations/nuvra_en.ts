<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="tr">
    <context>
        <name>Nuvra</name>
        <message>
            <source>Bekleniyor...</source>
            <translation>Waiting...</translation>
        </message>
    </context>
</TS>
